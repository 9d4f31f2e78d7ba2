-- Password change for the person behind account :UserId (all of their
-- accounts share it). Result 1: changed; 0: refused because it is the current
-- password (or empty); no row for an unknown account.

UPDATE Logins
   SET PassHash = kelvo_password(:Pass)
 WHERE UserName = (SELECT UserName FROM Users WHERE UserId = :UserId)
   AND length(:Pass) > 0
   AND NOT kelvo_check(PassHash, :Pass);

SELECT CASE WHEN changes() > 0 THEN 1 ELSE 0 END AS Result
 WHERE EXISTS (SELECT 1 FROM Users WHERE UserId = :UserId);
