-- The student's workbooks, month by month, with their totals.
SELECT t.WrkType, m.WrkTypeName, t.Total AS WrkTotalAverage, t.Classlev AS ClassLev
  FROM WorkbookTotals t JOIN WorkbookMonths m ON m.WrkTypeId = t.WrkType
 WHERE t.WrkStdUserId = CAST(:stdid AS INTEGER)
 ORDER BY t.WrkType;
