-- The class of a student (Rool 3) or of each child of a parent (Rool 2), with
-- the child it belongs to.
SELECT c.ClassId, c.ClassName, c.Classlev, s.StdUserId, u.UserSname AS stdSname,
       u.UserLname AS stdLname
  FROM Students s
  JOIN Classes c ON c.ClassId = s.StdClassId
  JOIN Users u ON u.UserId = s.StdUserId
 WHERE EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:UserId AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
   AND ((CAST(:Rool AS INTEGER) = 3 AND s.StdUserId = :UserId)
        OR (CAST(:Rool AS INTEGER) = 2 AND s.StdParentId = :UserId))
 ORDER BY s.StdUserId;
