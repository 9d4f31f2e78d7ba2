-- A changed consent letter of the school.
SELECT kelvo_fail('no such letter')
 WHERE NOT EXISTS (SELECT 1 FROM ConsentLetters WHERE ConsentId = CAST(:ConsentId AS INTEGER)
                      AND CnstShoolId = CAST(:CnstShoolId AS INTEGER));
SELECT kelvo_fail('no class') WHERE :CnstClassId = '';
UPDATE ConsentLetters
   SET CnstTitle = :CnstTitle, CnstText = :CnstText, CnstDate = CAST(:CnstDate AS INTEGER),
       CnstClassId = :CnstClassId
 WHERE ConsentId = CAST(:ConsentId AS INTEGER);
