-- Deletes an announcement; an unknown id is a failure, not a silent success.
SELECT kelvo_fail('no such announcement') WHERE NOT EXISTS (SELECT 1 FROM ReleaseNotices WHERE RLId = :RLId);
DELETE FROM ReleaseNotices WHERE RLId = :RLId;
