-- The students of a class, for staff.
SELECT u.UserId, u.UserSname, u.UserLname, u.UserPic, s.StdId
  FROM Students s JOIN Users u ON u.UserId = s.StdUserId
 WHERE s.StdClassId = :ClassId
 ORDER BY u.UserLname, u.UserSname;
