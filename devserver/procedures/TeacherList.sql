-- The teachers of a school; a teacher's id is his user id.
SELECT UserId AS TeachId, UserId, UserSname, UserLname
  FROM Users
 WHERE UserSchlId = CAST(:ID AS INTEGER) AND UserRol = 1 AND UserRgstFlag = 1
 ORDER BY UserLname, UserSname;
