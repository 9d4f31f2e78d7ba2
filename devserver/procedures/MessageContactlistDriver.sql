-- The driver's contacts of one role (RtnRool) in the school; a manager's
-- contacts include the deputies, who work as managers.
SELECT u.UserId, u.UserSname, u.UserLname, u.UserPic
  FROM Users u
 WHERE u.UserSchlId = :SchlId
   AND u.UserId <> :ID
   AND (u.UserRol = :RtnRool OR (CAST(:RtnRool AS INTEGER) = 4 AND u.UserRol = 6))
 ORDER BY u.UserLname, u.UserSname;
