-- Makes the month's workbook of every student of the class who has none yet,
-- from the grades given in that month: each course's mean out of twenty, or
-- for primary classes the descriptive level of that mean. A course without
-- grades in the month stays out; a student without any gets no workbook.
SELECT kelvo_fail('no such month')
 WHERE NOT EXISTS (SELECT 1 FROM WorkbookMonths WHERE WrkTypeId = CAST(:WType AS INTEGER));
CREATE TEMP TABLE IF NOT EXISTS NewMarks (StdUserId INTEGER, CrsId INTEGER, Mark REAL);
DELETE FROM NewMarks;
INSERT INTO NewMarks
SELECT g.GrdStdUserId, g.GrdCrsId,
       AVG(CASE g.GrdType WHEN 14 THEN g.GrdValue ELSE g.GrdValue / 5.0 END)
  FROM Grades g JOIN Students s ON s.StdUserId = g.GrdStdUserId
 WHERE s.StdClassId = CAST(:ClassId AS INTEGER) AND g.GrdClassId = s.StdClassId
   AND (g.GrdRegDate / 100) % 100 = (CAST(:WType AS INTEGER) + 6) % 12 + 1
   AND NOT EXISTS (SELECT 1 FROM Workbooks w
                    WHERE w.WrkStdUserId = s.StdUserId AND w.WrkType = CAST(:WType AS INTEGER))
 GROUP BY g.GrdStdUserId, g.GrdCrsId;
INSERT INTO Workbooks (WrkStdUserId, WrkClassId, WrkType)
SELECT DISTINCT StdUserId, CAST(:ClassId AS INTEGER), CAST(:WType AS INTEGER) FROM NewMarks;
INSERT INTO WorkbookMarks (WrkId, CrsId, CrsUnit, CrsAvg)
SELECT w.WrkId, n.CrsId, 1,
       CASE WHEN c.Classlev <= 6 THEN
              CASE WHEN n.Mark >= 18 THEN 1 WHEN n.Mark >= 15 THEN 2 WHEN n.Mark >= 12 THEN 3 ELSE 4 END
            ELSE ROUND(n.Mark, 2) END
  FROM NewMarks n
  JOIN Workbooks w ON w.WrkStdUserId = n.StdUserId AND w.WrkType = CAST(:WType AS INTEGER)
  JOIN Classes c ON c.ClassId = w.WrkClassId;
SELECT t.WrkType, m.WrkTypeName, t.Total AS WrkTotalAverage, t.Classlev AS ClassLev,
       u.UserId, u.UserSname, u.UserLname
  FROM WorkbookTotals t
  JOIN WorkbookMonths m ON m.WrkTypeId = t.WrkType
  JOIN Users u ON u.UserId = t.WrkStdUserId
 WHERE t.WrkClassId = CAST(:ClassId AS INTEGER) AND t.WrkType = CAST(:WType AS INTEGER)
 ORDER BY u.UserLname, u.UserSname;
