-- A parent (or driver) registers the home position.
SELECT kelvo_fail('no such user') WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserId = :ID);
SELECT kelvo_fail('not a position')
 WHERE abs(CAST(:lat AS REAL)) > 90 OR abs(CAST(:leng AS REAL)) > 180
    OR CAST(:lat AS REAL) = 0 OR CAST(:leng AS REAL) = 0;
INSERT INTO BusHomes (UserId, Homlate, Homlong)
VALUES (:ID, CAST(:lat AS REAL), CAST(:leng AS REAL))
ON CONFLICT (UserId) DO UPDATE SET Homlate = excluded.Homlate, Homlong = excluded.Homlong;
