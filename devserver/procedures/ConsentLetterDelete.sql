-- A consent letter and the agreements to it.
SELECT kelvo_fail('no such letter')
 WHERE NOT EXISTS (SELECT 1 FROM ConsentLetters WHERE ConsentId = CAST(:ID AS INTEGER));
DELETE FROM ConsentApprovals WHERE CnstAprvCnstId = CAST(:ID AS INTEGER);
DELETE FROM ConsentLetters WHERE ConsentId = CAST(:ID AS INTEGER);
