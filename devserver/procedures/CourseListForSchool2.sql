-- Every course of a class, for the staff who look at its homework.
SELECT CrsId, CrsName FROM Courses WHERE CrsClassId = :ClassID ORDER BY CrsId;
