-- A student's own absences, newest day first.
SELECT a.AbsDATE, a.AbsZang AS TtableZang, a.AbsSlot AS AbsCrstechID
  FROM Absences a JOIN Students s ON s.StdId = a.AbsStdId
 WHERE s.StdUserId = :StdUserId
 ORDER BY a.AbsDATE DESC, a.AbsZang;
