-- A student's answer: a new one (answer id 0) or a change of their own. A
-- second "new" answer of the same student changes the first instead of adding one.
-- Only a homework of the student's own class takes the student's answer.
SELECT kelvo_fail('no such homework')
 WHERE NOT EXISTS (SELECT 1 FROM Homework WHERE HomerkId = :HomwrkId);
SELECT kelvo_fail('not a homework of this student''s class')
 WHERE NOT EXISTS (SELECT 1 FROM Homework h JOIN Students s ON s.StdClassId = h.HomwrkClassId
                    WHERE h.HomerkId = :HomwrkId AND s.StdUserId = :HomwrkAnswrStdId);
SELECT kelvo_fail('not this student''s answer')
 WHERE CAST(:HomwrkAnswrId AS INTEGER) <> 0
   AND NOT EXISTS (SELECT 1 FROM HomeworkAnswers WHERE HmwAnswId = :HomwrkAnswrId
                      AND HmwAnswStdId = :HomwrkAnswrStdId AND HmwAnswHomerkId = :HomwrkId);
INSERT INTO HomeworkAnswers (HmwAnswHomerkId, HmwAnswStdId, HmwAnswTextAnswer, HmwAnswFile,
                             HmwAnswDate)
VALUES (:HomwrkId, :HomwrkAnswrStdId, :HomwrkAnswrText, :HomwrkAnswrFile, kelvo_shamsi_today(0))
ON CONFLICT (HmwAnswHomerkId, HmwAnswStdId) DO UPDATE
   SET HmwAnswTextAnswer = excluded.HmwAnswTextAnswer, HmwAnswFile = excluded.HmwAnswFile,
       HmwAnswDate = excluded.HmwAnswDate;
