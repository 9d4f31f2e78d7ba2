-- The students of a class the teacher gives a course in.
SELECT u.UserId, u.UserSname, u.UserLname, u.UserPic
  FROM Students s JOIN Users u ON u.UserId = s.StdUserId
 WHERE s.StdClassId = :ClassId
   AND EXISTS (SELECT 1 FROM Courses c WHERE c.CrsClassId = :ClassId AND c.CrsTeacherId = :ID)
 ORDER BY u.UserLname, u.UserSname;
