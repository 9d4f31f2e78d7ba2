-- A new consent letter; the classes arrive as ids joined by "/", each a class
-- of the school.
SELECT kelvo_fail('no such school')
 WHERE NOT EXISTS (SELECT 1 FROM Schools WHERE SchlId = CAST(:CnstShoolId AS INTEGER));
SELECT kelvo_fail('no class') WHERE :CnstClassId = '';
SELECT kelvo_fail('a class of another school')
 WHERE (SELECT COUNT(*) FROM Classes WHERE ClassSchlId = CAST(:CnstShoolId AS INTEGER)
           AND instr('/' || :CnstClassId || '/', '/' || ClassId || '/') > 0)
       <> length(:CnstClassId) - length(replace(:CnstClassId, '/', '')) + 1;
INSERT INTO ConsentLetters (CnstShoolId, CnstTitle, CnstText, CnstDate, CnstClassId)
VALUES (CAST(:CnstShoolId AS INTEGER), :CnstTitle, :CnstText, CAST(:CnstDate AS INTEGER),
        :CnstClassId);
