-- Deletes a recorded case.
SELECT kelvo_fail('no such case')
 WHERE NOT EXISTS (SELECT 1 FROM StudentDisciplines WHERE StdDscpId = CAST(:ID AS INTEGER));
DELETE FROM StudentDisciplines WHERE StdDscpId = CAST(:ID AS INTEGER);
