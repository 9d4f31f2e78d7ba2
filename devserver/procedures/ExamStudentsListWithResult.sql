-- The students of a class with their result in one exam; StdMark is empty
-- for a student who has not submitted it.
SELECT u.UserId, u.UserPic, u.UserSname, u.UserLname,
       COALESCE(CAST(r.StdMark AS TEXT), '') AS StdMark,
       COALESCE(r.StdExmQuestionCount, 0) AS StdExmQuestionCount,
       COALESCE(r.StdExmCorectCount, 0) AS StdExmCorectCount,
       COALESCE(r.StdExmwrongCount, 0) AS StdExmwrongCount
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
  LEFT JOIN ExamResults r ON r.ExrExmId = :Exid AND r.ExrStdUserId = s.StdUserId
 WHERE s.StdClassId = :ClassId
 ORDER BY u.UserLname, u.UserSname;
