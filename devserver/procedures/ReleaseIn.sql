-- A new announcement. The date arrives as yyyymmdd (Solar Hijri).
SELECT kelvo_fail('no such audience') WHERE CAST(:type AS INTEGER) NOT IN (0, 1, 2, 3, 5);
SELECT kelvo_fail('no such school') WHERE NOT EXISTS (SELECT 1 FROM Schools WHERE SchlId = :schlID);
INSERT INTO ReleaseNotices (RLSchlId, RLtitle, RLtext, RLdate, RLImg, RLtype)
VALUES (:schlID, :Topic, :Text, CAST(:Date AS INTEGER), :RLImg, CAST(:type AS INTEGER));
