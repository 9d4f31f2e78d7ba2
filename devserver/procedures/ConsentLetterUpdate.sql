-- A changed consent letter of the school, still for classes of the school.
SELECT kelvo_fail('no such letter')
 WHERE NOT EXISTS (SELECT 1 FROM ConsentLetters WHERE ConsentId = CAST(:ConsentId AS INTEGER)
                      AND CnstShoolId = CAST(:CnstShoolId AS INTEGER));
SELECT kelvo_fail('no class') WHERE :CnstClassId = '';
SELECT kelvo_fail('a class of another school')
 WHERE (SELECT COUNT(*) FROM Classes WHERE ClassSchlId = CAST(:CnstShoolId AS INTEGER)
           AND instr('/' || :CnstClassId || '/', '/' || ClassId || '/') > 0)
       <> length(:CnstClassId) - length(replace(:CnstClassId, '/', '')) + 1;
UPDATE ConsentLetters
   SET CnstTitle = :CnstTitle, CnstText = :CnstText, CnstDate = CAST(:CnstDate AS INTEGER),
       CnstClassId = :CnstClassId
 WHERE ConsentId = CAST(:ConsentId AS INTEGER);
