-- Changes one homework's title, text, attachment and delivery date.
SELECT kelvo_fail('no such homework')
 WHERE NOT EXISTS (SELECT 1 FROM Homework WHERE HomerkId = :HomerkId);
SELECT kelvo_fail('not a date') WHERE CAST(:HomwrkDate AS INTEGER) < 13000101;
UPDATE Homework
   SET HomwrkTopic = :HomwrkTopic, HomwrkText = :HomwrkText, HomwrkFileLink = :HomwrkFileLink,
       HomwrkDate = CAST(:HomwrkDate AS INTEGER)
 WHERE HomerkId = :HomerkId;
