-- A student's homework: of one course, or (Course -1) of every course but only
-- what is still open for answers. existanswer is the student's answer id, 0
-- when none.
SELECT h.HomerkId AS ID, h.HomwrkText AS TEXT, h.HomwrkTopic AS PIC, c.CrsName,
       h.HomwrkFileLink AS LINK, h.HomwrkDate AS DATE,
       COALESCE(a.HmwAnswId, 0) AS existanswer
  FROM Students s
  JOIN Homework h ON h.HomwrkClassId = s.StdClassId
  JOIN Courses c ON c.CrsId = h.HomwrkCrsId
  LEFT JOIN HomeworkAnswers a ON a.HmwAnswHomerkId = h.HomerkId AND a.HmwAnswStdId = s.StdUserId
 WHERE EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
   AND ((CAST(:Rool AS INTEGER) = 3 AND s.StdUserId = :ID)
        OR (CAST(:Rool AS INTEGER) = 2 AND s.StdUserId = :StudentUserId AND s.StdParentId = :ID))
   AND ((CAST(:Course AS INTEGER) = -1 AND h.HomwrkDate >= kelvo_shamsi_today(0))
        OR h.HomwrkCrsId = CAST(:Course AS INTEGER))
 ORDER BY h.HomwrkDate DESC, h.HomerkId DESC;
