-- The teacher's contacts of one role (RtnRool) in the school; a manager's
-- contacts include the deputies, who work as managers.
SELECT u.UserId, u.UserSname, u.UserLname, u.UserPic
  FROM Users u
 WHERE u.UserSchlId = :SchlId
   AND u.UserId <> :ID
   AND (u.UserRol = :RtnRool OR (CAST(:RtnRool AS INTEGER) = 4 AND u.UserRol = 6))
   -- A teacher reaches the students, and their parents, of the classes taught.
   AND (CAST(:RtnRool AS INTEGER) NOT IN (2, 3) OR u.UserId IN (
         SELECT CASE WHEN CAST(:RtnRool AS INTEGER) = 3 THEN s.StdUserId ELSE s.StdParentId END
           FROM Students s JOIN Courses k ON k.CrsClassId = s.StdClassId
          WHERE k.CrsTeacherId = :ID))
 ORDER BY u.UserLname, u.UserSname;
