-- The student's totals and ranks up to the month, in month order.
SELECT WrkType, Total AS WrkTotalAverage, ClassRank, LevelRank, countclass, countLevel
  FROM WorkbookTotals
 WHERE WrkStdUserId = CAST(:stdUid AS INTEGER) AND WrkType <= CAST(:WType AS INTEGER)
 ORDER BY WrkType;
