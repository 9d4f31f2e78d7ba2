-- The courses of a student's class: the student's own (Rool 3) or, for a
-- parent (Rool 2), those of the chosen child.
SELECT c.CrsId, c.CrsName
  FROM Students s JOIN Courses c ON c.CrsClassId = s.StdClassId
 WHERE EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
   AND ((CAST(:Rool AS INTEGER) = 3 AND s.StdUserId = :ID)
        OR (CAST(:Rool AS INTEGER) = 2 AND s.StdUserId = :StudentUserId AND s.StdParentId = :ID))
 ORDER BY c.CrsId;
