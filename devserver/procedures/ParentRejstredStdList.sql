-- A parent's children pre-registered for next year, new children included.
SELECT StdRgsStdId AS StdId, StdRgsId, 1 AS SabtNamFlag, StdRgsFName AS stdSname,
       StdRgsLName AS stdLname
  FROM PreRegistrations
 WHERE ParentUserId = :ParentUserId
 ORDER BY StdRgsId;
