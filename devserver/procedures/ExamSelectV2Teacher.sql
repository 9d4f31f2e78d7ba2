-- An exam's questions in order, for its teacher and the staff; with
-- StdUserId a student's chosen options in EqaAnswer (0 when none), -1 for none.
-- A student who is not of the exam's class gets nothing.
SELECT eq.ExmQstId, eq.ExmQstExmId, eq.ExmQstQstId, eq.ExmQstForcibleFlag, q.Qstid, q.QstCrsId,
       q.QstTchId, q.QstAnsw1, q.QstAnsw2, q.QstAnsw3, q.QstAnsw4, q.QstText, q.QstLevel,
       q.Qsttime, q.QstFileLink, q.QstCorrectAnsw, q.QstAnsw1FileLink, q.QstAnsw2FileLink,
       q.QstAnsw3FileLink, q.QstAnsw4FileLink, COALESCE(a.EqaAnswer, 0) AS EqaAnswer
  FROM ExamQuestions eq
  JOIN Questions q ON q.Qstid = eq.ExmQstQstId
  LEFT JOIN ExamAnswers a ON a.EqaExamQstId = eq.ExmQstId AND a.EqaStdUserId = :StdUserId
 WHERE eq.ExmQstExmId = :Exid
   AND (CAST(:StdUserId AS INTEGER) = -1
        OR EXISTS (SELECT 1 FROM Exams e JOIN Students s ON s.StdClassId = e.ExmClassId
                    WHERE e.ExmId = :Exid AND s.StdUserId = CAST(:StdUserId AS INTEGER)))
 ORDER BY eq.ExmQstId;
