-- The students whose parents agreed to a letter, with their remarks.
SELECT u.UserSname, u.UserLname, a.CnstAprvDesc
  FROM ConsentApprovals a
  JOIN Users u ON u.UserId = a.CnstAprvStdUserId
 WHERE a.CnstAprvCnstId = CAST(:ConsentId AS INTEGER)
 ORDER BY u.UserLname, u.UserSname;
