-- Deletes a homework of the class and the answers given to it.
CREATE TEMP TABLE IF NOT EXISTS HmwDeleted (n INTEGER);
DELETE FROM HmwDeleted;
INSERT INTO HmwDeleted
  SELECT COUNT(*) FROM Homework WHERE HomerkId = :HomerkId AND HomwrkClassId = :ClassID;
DELETE FROM HomeworkAnswers
 WHERE HmwAnswHomerkId IN (SELECT HomerkId FROM Homework
                            WHERE HomerkId = :HomerkId AND HomwrkClassId = :ClassID);
DELETE FROM Homework WHERE HomerkId = :HomerkId AND HomwrkClassId = :ClassID;
SELECT CASE WHEN n > 0 THEN 'تکلیف حذف شد' ELSE 'این تکلیف پیدا نشد' END AS Msg,
       1 AS ToastFlag, n > 0 AS DeletedFlag
  FROM HmwDeleted;
