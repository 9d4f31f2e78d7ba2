-- A new consent letter; the classes arrive as ids joined by "/".
SELECT kelvo_fail('no such school')
 WHERE NOT EXISTS (SELECT 1 FROM Schools WHERE SchlId = CAST(:CnstShoolId AS INTEGER));
SELECT kelvo_fail('no class') WHERE :CnstClassId = '';
INSERT INTO ConsentLetters (CnstShoolId, CnstTitle, CnstText, CnstDate, CnstClassId)
VALUES (CAST(:CnstShoolId AS INTEGER), :CnstTitle, :CnstText, CAST(:CnstDate AS INTEGER),
        :CnstClassId);
