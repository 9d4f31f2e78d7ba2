-- A parent's child's absences, newest day first.
SELECT a.AbsDATE, a.AbsZang AS TtableZang, a.AbsSlot AS AbsCrstechID
  FROM Absences a JOIN Students s ON s.StdId = a.AbsStdId
 WHERE s.StdUserId = :StdUserId AND s.StdParentId = :ID
 ORDER BY a.AbsDATE DESC, a.AbsZang;
