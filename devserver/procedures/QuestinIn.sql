-- A new question, linked to its exam; answers the link's and the question's ids.
SELECT kelvo_fail('no such exam of this teacher')
 WHERE NOT EXISTS (SELECT 1 FROM Exams WHERE ExmId = :ExamId AND ExmTeachId = :UserId);
INSERT INTO Questions (QstCrsId, QstTchId, QstAnsw1, QstAnsw2, QstAnsw3, QstAnsw4, QstText,
                       QstLevel, Qsttime, QstFileLink, QstCorrectAnsw, QstAnsw1FileLink,
                       QstAnsw2FileLink, QstAnsw3FileLink, QstAnsw4FileLink)
VALUES (:CrsId, :UserId, :QstAnsw1, :QstAnsw2, :QstAnsw3, :QstAnsw4, :QstText,
        CAST(:QstLevel AS INTEGER), CAST(:Qsttime AS INTEGER), :QstFileLink,
        CAST(:QstCorrectAnsw AS INTEGER), :QstAnsw1FileLink, :QstAnsw2FileLink,
        :QstAnsw3FileLink, :QstAnsw4FileLink);
INSERT INTO ExamQuestions (ExmQstExmId, ExmQstQstId, ExmQstForcibleFlag)
VALUES (:ExamId, last_insert_rowid(), CAST(:ExmQstForcibleFlag AS INTEGER) = 1);
SELECT ExmQstId, ExmQstQstId AS QstId FROM ExamQuestions WHERE ExmQstId = last_insert_rowid();
