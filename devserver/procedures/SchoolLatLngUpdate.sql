-- The manager registers the school's position.
SELECT kelvo_fail('no such school') WHERE NOT EXISTS (SELECT 1 FROM Schools WHERE SchlId = :SclId);
SELECT kelvo_fail('not a position')
 WHERE abs(CAST(:lat AS REAL)) > 90 OR abs(CAST(:lng AS REAL)) > 180
    OR CAST(:lat AS REAL) = 0 OR CAST(:lng AS REAL) = 0;
INSERT INTO SchoolPositions (SchlId, Schoollat, Schoollong)
VALUES (:SclId, CAST(:lat AS REAL), CAST(:lng AS REAL))
ON CONFLICT (SchlId) DO UPDATE SET Schoollat = excluded.Schoollat, Schoollong = excluded.Schoollong;
