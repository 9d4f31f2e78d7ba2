-- Status 1 bars the user from the online class, 0 admits him again.
SELECT kelvo_fail('not a status') WHERE CAST(:Status AS INTEGER) NOT IN (0, 1);
DELETE FROM OnlineClassDeniedUsers
 WHERE OnlClssId = CAST(:OnlClssId AS INTEGER) AND UserId = CAST(:UserId AS INTEGER);
INSERT INTO OnlineClassDeniedUsers (OnlClssId, UserId)
  SELECT CAST(:OnlClssId AS INTEGER), CAST(:UserId AS INTEGER)
   WHERE CAST(:Status AS INTEGER) = 1;
