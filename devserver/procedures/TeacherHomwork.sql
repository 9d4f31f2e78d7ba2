-- A teacher's homework for one course of one class, the latest delivery first.
SELECT HomerkId, HomwrkTopic, HomwrkText, HomwrkDate, HomwrkFileLink
  FROM Homework
 WHERE HomwrkTeachId = :ID AND HomwrkClassId = :Class AND HomwrkCrsId = :Crs
 ORDER BY HomwrkDate DESC, HomerkId DESC;
