-- Status 1 bars the user from the online class, 0 admits him again. Only a
-- student of a class taking part can be barred.
SELECT kelvo_fail('not a status') WHERE CAST(:Status AS INTEGER) NOT IN (0, 1);
SELECT kelvo_fail('not a student of this online class')
 WHERE CAST(:Status AS INTEGER) = 1
   AND NOT EXISTS (SELECT 1 FROM OnlineClassParts p JOIN Students s ON s.StdClassId = p.OnlClssClassId
                    WHERE p.OnlClssId = CAST(:OnlClssId AS INTEGER)
                      AND s.StdUserId = CAST(:UserId AS INTEGER));
DELETE FROM OnlineClassDeniedUsers
 WHERE OnlClssId = CAST(:OnlClssId AS INTEGER) AND UserId = CAST(:UserId AS INTEGER);
INSERT INTO OnlineClassDeniedUsers (OnlClssId, UserId)
  SELECT CAST(:OnlClssId AS INTEGER), CAST(:UserId AS INTEGER)
   WHERE CAST(:Status AS INTEGER) = 1;
