-- Puts a picture's stored name into one slot of a question: 1 the question,
-- 2 to 5 its options.
SELECT kelvo_fail('no such question') WHERE NOT EXISTS (SELECT 1 FROM Questions WHERE Qstid = :QstId);
SELECT kelvo_fail('no such picture slot') WHERE CAST(:ImgFlag AS INTEGER) NOT BETWEEN 1 AND 5;
UPDATE Questions
   SET QstFileLink = CASE WHEN CAST(:ImgFlag AS INTEGER) = 1 THEN :FileLink ELSE QstFileLink END,
       QstAnsw1FileLink = CASE WHEN CAST(:ImgFlag AS INTEGER) = 2 THEN :FileLink
                               ELSE QstAnsw1FileLink END,
       QstAnsw2FileLink = CASE WHEN CAST(:ImgFlag AS INTEGER) = 3 THEN :FileLink
                               ELSE QstAnsw2FileLink END,
       QstAnsw3FileLink = CASE WHEN CAST(:ImgFlag AS INTEGER) = 4 THEN :FileLink
                               ELSE QstAnsw3FileLink END,
       QstAnsw4FileLink = CASE WHEN CAST(:ImgFlag AS INTEGER) = 5 THEN :FileLink
                               ELSE QstAnsw4FileLink END
 WHERE Qstid = :QstId;
