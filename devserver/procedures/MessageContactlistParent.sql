-- The parent's contacts of one role (RtnRool) in the school; a manager's
-- contacts include the deputies, who work as managers.
SELECT u.UserId, u.UserSname, u.UserLname, u.UserPic
  FROM Users u
 WHERE u.UserSchlId = :SchlId
   AND u.UserId <> :ID
   AND (u.UserRol = :RtnRool OR (CAST(:RtnRool AS INTEGER) = 4 AND u.UserRol = 6))
   -- A parent reaches the teachers of the children's classes.
   AND (CAST(:RtnRool AS INTEGER) <> 1 OR u.UserId IN (
         SELECT k.CrsTeacherId
           FROM Courses k JOIN Students s ON s.StdClassId = k.CrsClassId
          WHERE s.StdParentId = :ID))
 ORDER BY u.UserLname, u.UserSname;
