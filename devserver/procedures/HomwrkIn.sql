-- New homework; only for a course the teacher gives in that class.
SELECT kelvo_fail('not a course of this teacher in this class')
 WHERE NOT EXISTS (SELECT 1 FROM Courses WHERE CrsId = :CourseID AND CrsClassId = :ClassID
                      AND CrsTeacherId = :TeachID);
SELECT kelvo_fail('not a date') WHERE CAST(:HomwrkDate AS INTEGER) < 13000101;
INSERT INTO Homework (HomwrkTeachId, HomwrkClassId, HomwrkCrsId, HomwrkTopic, HomwrkText,
                      HomwrkFileLink, HomwrkDate, HomwrkTime, HomwrkReadtime, HomwrkGroup)
VALUES (:TeachID, :ClassID, :CourseID, :HomwrkTopic, :HomwrkText, :HomwrkFileLink,
        CAST(:HomwrkDate AS INTEGER), :HomwrkTime, :HomwrkReadtime, :HomwrkGroup);
