-- Publishes an exam to the students (ExamShowFlag -1) or withdraws it (0).
-- An exam of designed questions is published only with questions; neither
-- is allowed once the exam has begun.
CREATE TEMP TABLE IF NOT EXISTS ExamPublish (Msg TEXT, Ok INTEGER);
DELETE FROM ExamPublish;
INSERT INTO ExamPublish
SELECT CASE
         WHEN e.ExmId IS NULL THEN 'این آزمون پیدا نشد'
         WHEN e.ExmStartDate < kelvo_shamsi_today(0)
           OR (e.ExmStartDate = kelvo_shamsi_today(0)
               AND CAST(e.ExmStartTime AS INTEGER)
                   <= CAST(strftime('%H%M%S', 'now', '+210 minutes') AS INTEGER))
           THEN 'زمان آزمون فرا رسیده است و وضعیت آن قابل تغییر نیست.'
         WHEN CAST(:ExamShowFlag AS INTEGER) <> 0 AND e.ExamType = 0
              AND NOT EXISTS (SELECT 1 FROM ExamQuestions WHERE ExmQstExmId = e.ExmId)
           THEN 'برای این آزمون سوالی طراحی نشده است!'
       END, 0
  FROM (SELECT 1) LEFT JOIN Exams e ON e.ExmId = :ExmId;
UPDATE ExamPublish SET Ok = 1,
       Msg = CASE WHEN CAST(:ExamShowFlag AS INTEGER) <> 0
                  THEN 'آزمون ثبت نهایی شد و برای دانش آموزان قابل مشاهده است.'
                  ELSE 'آزمون از دسترس دانش آموزان خارج شد.' END
 WHERE Msg IS NULL;
UPDATE Exams
   SET ExamShowFlag = CAST(:ExamShowFlag AS INTEGER) <> 0,
       ExamForcebleGrad = CAST(:ExamForcebleGrad AS REAL),
       ExamOptionalGrad = CAST(:ExamOptionalGrad AS REAL)
 WHERE ExmId = :ExmId AND (SELECT Ok FROM ExamPublish) = 1;
SELECT Msg, 1 AS ToastFlag, Ok AS InsertFlag FROM ExamPublish;
