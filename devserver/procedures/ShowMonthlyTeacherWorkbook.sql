-- The teacher's courses with the marks of one month's workbooks: highest,
-- mean, lowest and how many. TeacherId is not read: the user id names him.
SELECT c.CrsName, cl.ClassName, COALESCE(MAX(k.CrsAvg), 0) AS maxgrade,
       COALESCE(ROUND(AVG(k.CrsAvg), 2), 0) AS average, COALESCE(MIN(k.CrsAvg), 0) AS mingrade,
       COUNT(k.CrsAvg) AS tedad
  FROM Courses c
  JOIN Classes cl ON cl.ClassId = c.CrsClassId
  LEFT JOIN Workbooks w ON w.WrkClassId = c.CrsClassId AND w.WrkType = CAST(:WType AS INTEGER)
  LEFT JOIN WorkbookMarks k ON k.WrkId = w.WrkId AND k.CrsId = c.CrsId
 WHERE c.CrsTeacherId = CAST(:TeacherUserId AS INTEGER) AND CAST(:TeacherId AS INTEGER) >= 0
 GROUP BY c.CrsId
HAVING COUNT(k.CrsAvg) > 0
 ORDER BY cl.ClassName, c.CrsName;
