-- One period's status of one student on one day: index 1 absent, 0 present.
-- CrsTchId names the timetable slot of that period and weekday.
SELECT kelvo_fail('not a period of this student on this day')
 WHERE NOT EXISTS (SELECT 1 FROM Timetable t JOIN Students s ON s.StdClassId = t.TtableClassId
                    WHERE t.TtableId = :CrsTchId AND s.StdId = :StdId
                      AND t.TtableDay = CAST(:Day AS INTEGER));
SELECT kelvo_fail('not a date') WHERE CAST(:Date AS INTEGER) < 13000101;
DELETE FROM Absences
 WHERE AbsStdId = :StdId AND AbsDATE = CAST(:Date AS INTEGER) AND AbsSlot = :CrsTchId;
INSERT INTO Absences (AbsStdId, AbsDATE, AbsSlot, AbsZang)
SELECT :StdId, CAST(:Date AS INTEGER), :CrsTchId, TtableZang
  FROM Timetable WHERE TtableId = :CrsTchId AND CAST(:index AS INTEGER) = 1;
