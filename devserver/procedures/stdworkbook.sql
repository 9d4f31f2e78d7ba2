-- The courses of the student's workbook of one month, with the ranks of the
-- course's mark in class and in level, and the month's total.
WITH marks AS (
  SELECT t.WrkStdUserId, t.WrkType, t.Total, k.CrsId, k.CrsUnit, k.CrsAvg,
         RANK() OVER (PARTITION BY t.WrkClassId, t.WrkType, k.CrsId
                      ORDER BY CASE WHEN t.Classlev <= 6 THEN k.CrsAvg ELSE -k.CrsAvg END) AS StdClassRank,
         RANK() OVER (PARTITION BY t.ClassSchlId, t.Classlev, t.WrkType, r.CrsName
                      ORDER BY CASE WHEN t.Classlev <= 6 THEN k.CrsAvg ELSE -k.CrsAvg END) AS StdLevelRank
    FROM WorkbookTotals t
    JOIN WorkbookMarks k ON k.WrkId = t.WrkId
    JOIN Courses r ON r.CrsId = k.CrsId
)
SELECT c.CrsName, m.CrsUnit, m.CrsAvg, m.StdClassRank, m.StdLevelRank, m.Total AS WrkTotalAverage
  FROM marks m JOIN Courses c ON c.CrsId = m.CrsId
 WHERE m.WrkStdUserId = CAST(:stdUid AS INTEGER) AND m.WrkType = CAST(:WType AS INTEGER)
 ORDER BY m.CrsUnit DESC, c.CrsName;
