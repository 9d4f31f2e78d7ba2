-- The class's workbooks of one month, by student.
SELECT t.WrkType, m.WrkTypeName, t.Total AS WrkTotalAverage, t.Classlev AS ClassLev,
       u.UserId, u.UserSname, u.UserLname
  FROM WorkbookTotals t
  JOIN WorkbookMonths m ON m.WrkTypeId = t.WrkType
  JOIN Users u ON u.UserId = t.WrkStdUserId
 WHERE t.WrkClassId = CAST(:ClassId AS INTEGER) AND t.WrkType = CAST(:WType AS INTEGER)
 ORDER BY u.UserLname, u.UserSname;
