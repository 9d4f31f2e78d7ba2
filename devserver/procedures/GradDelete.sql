-- Deletes one grade.
SELECT kelvo_fail('no such grade') WHERE NOT EXISTS (SELECT 1 FROM Grades WHERE GrdId = :ID);
DELETE FROM Grades WHERE GrdId = :ID;
