-- A parent's children with no pre-registration yet.
SELECT s.StdId, -1 AS StdRgsId, 0 AS SabtNamFlag, u.UserSname AS stdSname,
       u.UserLname AS stdLname
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
 WHERE s.StdParentId = :ParentUserId
   AND NOT EXISTS (SELECT 1 FROM PreRegistrations r
                    WHERE r.ParentUserId = :ParentUserId AND r.StdRgsStdId = s.StdId)
 ORDER BY s.StdId;
