-- A parent agrees to a letter for a child of a class it is addressed to;
-- agreeing again keeps the newest remark.
SELECT kelvo_fail('not addressed to this student')
 WHERE NOT EXISTS (
   SELECT 1 FROM ConsentLetters l JOIN Students s ON s.StdUserId = CAST(:StdUserId AS INTEGER)
    WHERE l.ConsentId = CAST(:ConsentId AS INTEGER)
      AND instr('/' || l.CnstClassId || '/', '/' || s.StdClassId || '/') > 0);
INSERT INTO ConsentApprovals (CnstAprvCnstId, CnstAprvStdUserId, CnstAprvDesc)
VALUES (CAST(:ConsentId AS INTEGER), CAST(:StdUserId AS INTEGER), :CnstAprvDesc)
ON CONFLICT (CnstAprvCnstId, CnstAprvStdUserId) DO UPDATE SET CnstAprvDesc = excluded.CnstAprvDesc;
