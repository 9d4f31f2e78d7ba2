-- The school's consent letters, newest first, for the manager.
SELECT ConsentId, CnstTitle, CnstText, CnstDate, CnstClassId
  FROM ConsentLetters
 WHERE CnstShoolId = CAST(:ID AS INTEGER)
 ORDER BY CnstDate DESC, ConsentId DESC;
