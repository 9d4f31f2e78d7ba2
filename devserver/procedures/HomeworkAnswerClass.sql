-- One row per student of the class with their answer to the homework, if any;
-- HmwAnswId is empty for a student who has not answered.
SELECT COALESCE(CAST(a.HmwAnswId AS TEXT), '') AS HmwAnswId,
       COALESCE(a.HmwAnswTextAnswer, '') AS HmwAnswTextAnswer,
       COALESCE(a.HmwAnswFile, '') AS HmwAnswFile,
       COALESCE(CAST(a.HmwAnswDate AS TEXT), '') AS HmwAnswDate,
       u.UserSname, u.UserLname
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
  LEFT JOIN HomeworkAnswers a ON a.HmwAnswHomerkId = :HmwrkId AND a.HmwAnswStdId = s.StdUserId
 WHERE s.StdClassId = :ClassId
 ORDER BY u.UserLname, u.UserSname;
