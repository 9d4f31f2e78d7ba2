-- Registers the user for a platform class (ParticipationFlag 1) or withdraws
-- him (0). Refused: an unknown class or user, the class's own teacher, a
-- full class, registering twice; withdrawing when not registered changes
-- nothing and says so.
DROP TABLE IF EXISTS temp.Asked;
CREATE TEMP TABLE Asked AS
SELECT c.SOnlClssId, u.UserId, CAST(:ParticipationFlag AS TEXT) = '1' AS Registering,
       c.SOnlClssTchUserId = u.UserId AS Teaches,
       EXISTS (SELECT 1 FROM PlatformClassAudience a
                WHERE a.SOnlClssId = c.SOnlClssId AND a.UserId = u.UserId) AS Registered,
       (SELECT COUNT(*) FROM PlatformClassAudience a WHERE a.SOnlClssId = c.SOnlClssId)
         >= c.SOnlClssCapacity AS Full
  FROM PlatformClasses c CROSS JOIN Users u
 WHERE c.SOnlClssId = CAST(:SOnlClssId AS INTEGER) AND u.UserId = CAST(:UserId AS INTEGER);
SELECT kelvo_fail('no such platform class or user') WHERE NOT EXISTS (SELECT 1 FROM Asked);
SELECT kelvo_fail('participation flag is neither 0 nor 1')
 WHERE CAST(:ParticipationFlag AS TEXT) NOT IN ('0', '1');
INSERT INTO PlatformClassAudience (SOnlClssId, UserId)
  SELECT SOnlClssId, UserId FROM Asked
   WHERE Registering AND NOT Teaches AND NOT Registered AND NOT Full;
DELETE FROM PlatformClassAudience
 WHERE EXISTS (SELECT 1 FROM Asked
                WHERE NOT Registering AND Registered
                  AND Asked.SOnlClssId = PlatformClassAudience.SOnlClssId
                  AND Asked.UserId = PlatformClassAudience.UserId);
SELECT CASE WHEN Registering AND NOT Teaches AND NOT Registered AND NOT Full THEN 1
            WHEN NOT Registering AND Registered THEN 1
            ELSE 0 END AS ExecFlag,
       1 AS ToastFlag,
       CASE WHEN Registering AND Teaches THEN 'شما مدرس این کلاس هستید.'
            WHEN Registering AND Registered THEN 'شما قبلا در این کلاس ثبت نام کرده اید.'
            WHEN Registering AND Full THEN 'ظرفیت این کلاس تکمیل شده است.'
            WHEN Registering THEN 'ثبت نام شما در کلاس با موفقیت انجام شد.'
            WHEN Registered THEN 'انصراف شما از کلاس ثبت شد.'
            ELSE 'شما در این کلاس ثبت نام نکرده اید.' END AS Msg
  FROM Asked;
