-- Changes a question's texts, pictures, level and correct option, and whether
-- it is mandatory in its exam.
SELECT kelvo_fail('no such question') WHERE NOT EXISTS (
  SELECT 1 FROM ExamQuestions WHERE ExmQstId = :ExmQstId AND ExmQstQstId = :Qstid);
UPDATE Questions
   SET QstAnsw1 = :QstAnsw1, QstAnsw2 = :QstAnsw2, QstAnsw3 = :QstAnsw3, QstAnsw4 = :QstAnsw4,
       QstText = :QstText, QstLevel = CAST(:QstLevel AS INTEGER),
       Qsttime = CAST(:Qsttime AS INTEGER), QstFileLink = :QstFileLink,
       QstCorrectAnsw = CAST(:QstCorrectAnsw AS INTEGER), QstAnsw1FileLink = :QstAnsw1FileLink,
       QstAnsw2FileLink = :QstAnsw2FileLink, QstAnsw3FileLink = :QstAnsw3FileLink,
       QstAnsw4FileLink = :QstAnsw4FileLink
 WHERE Qstid = :Qstid;
UPDATE ExamQuestions SET ExmQstForcibleFlag = CAST(:ExmQstForcibleFlag AS INTEGER) = 1
 WHERE ExmQstId = :ExmQstId;
