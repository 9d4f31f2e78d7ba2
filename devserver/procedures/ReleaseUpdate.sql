-- Changes an announcement of the school; an id of another school is refused.
SELECT kelvo_fail('no such audience') WHERE CAST(:type AS INTEGER) NOT IN (0, 1, 2, 3, 5);
SELECT kelvo_fail('no such announcement')
 WHERE NOT EXISTS (SELECT 1 FROM ReleaseNotices WHERE RLId = :RLId AND RLSchlId = :schlID);
UPDATE ReleaseNotices
   SET RLtitle = :Topic, RLtext = :Text, RLdate = CAST(:Date AS INTEGER), RLImg = :RLImg,
       RLtype = CAST(:type AS INTEGER)
 WHERE RLId = :RLId AND RLSchlId = :schlID;
