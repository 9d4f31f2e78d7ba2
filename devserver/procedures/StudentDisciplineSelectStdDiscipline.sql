-- A student's recorded cases, newest first, with who recorded them.
SELECT d.StdDscpId, d.StdDscpDate, c.DscpCTitle, c.DscpCNgtvGrade, d.StdDscpMovajah,
       d.StdDscpRgstUId, u.UserSname, u.UserLname
  FROM StudentDisciplines d
  JOIN Students s ON s.StdId = d.StdDscpStdId
  JOIN DisciplineCases c ON c.DscpCId = d.StdDscpDscpCId
  JOIN Users u ON u.UserId = d.StdDscpRgstUId
 WHERE s.StdUserId = CAST(:StdUserId AS INTEGER)
 ORDER BY d.StdDscpDate DESC, d.StdDscpId DESC;
