-- The letters addressed to the child's class, with the parent's agreement
-- (CnstAprvCnstId empty while there is none).
SELECT l.ConsentId, l.CnstTitle, l.CnstText, l.CnstDate, l.CnstClassId,
       COALESCE(CAST(a.CnstAprvCnstId AS TEXT), '') AS CnstAprvCnstId
  FROM ConsentLetters l
  JOIN Students s ON s.StdUserId = CAST(:UserID AS INTEGER)
  LEFT JOIN ConsentApprovals a ON a.CnstAprvCnstId = l.ConsentId
                              AND a.CnstAprvStdUserId = s.StdUserId
 WHERE l.CnstShoolId = CAST(:SchoolID AS INTEGER)
   AND instr('/' || l.CnstClassId || '/', '/' || s.StdClassId || '/') > 0
 ORDER BY l.CnstDate DESC, l.ConsentId DESC;
