-- A parent's child's absences and lates, newest day first; AbsLate tells a
-- late arrival to the period from an absence.
SELECT AbsDATE, TtableZang, AbsCrstechID, AbsLate FROM (
  SELECT a.AbsDATE, a.AbsZang AS TtableZang, a.AbsSlot AS AbsCrstechID, 0 AS AbsLate
    FROM Absences a JOIN Students s ON s.StdId = a.AbsStdId
   WHERE s.StdUserId = :StdUserId AND s.StdParentId = :ID
  UNION ALL
  SELECT l.LateDATE, l.LateZang, 0, 1
    FROM Lates l JOIN Students s ON s.StdId = l.LateStdId
   WHERE s.StdUserId = :StdUserId AND s.StdParentId = :ID)
 ORDER BY AbsDATE DESC, TtableZang, AbsLate;
