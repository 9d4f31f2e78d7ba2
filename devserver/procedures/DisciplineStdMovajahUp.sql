-- Marks a recorded case excused.
SELECT kelvo_fail('no such case')
 WHERE NOT EXISTS (SELECT 1 FROM StudentDisciplines WHERE StdDscpId = CAST(:DscpCId AS INTEGER));
UPDATE StudentDisciplines SET StdDscpMovajah = 1 WHERE StdDscpId = CAST(:DscpCId AS INTEGER);
