-- Joining a school: an account of the service's own school (2) moves to the
-- school, waiting for its manager's approval; a student also takes a class
-- of that school. Anything else is refused with a message.

CREATE TEMP TABLE IF NOT EXISTS JoinRefusal (Msg TEXT);
DELETE FROM JoinRefusal;
INSERT INTO JoinRefusal (Msg)
SELECT CASE
         WHEN NOT EXISTS (SELECT 1 FROM Schools WHERE SchlId = CAST(:UserSchlId AS INTEGER)
                            AND SchlId <> 2 AND :UserSchlId NOT GLOB '*[^0-9]*')
           THEN 'کد مدرسه وارد شده معتبر نیست.'
         WHEN NOT EXISTS (SELECT 1 FROM Users WHERE UserId = CAST(:UserId AS INTEGER))
           THEN 'کاربر یافت نشد.'
         WHEN NOT EXISTS (SELECT 1 FROM Users WHERE UserId = CAST(:UserId AS INTEGER)
                            AND UserSchlId = 2)
           THEN 'شما عضو مدرسه ای هستید.'
         WHEN (SELECT UserRol FROM Users WHERE UserId = CAST(:UserId AS INTEGER)) = 3
              AND NOT EXISTS (SELECT 1 FROM Classes WHERE ClassId = CAST(:ClassId AS INTEGER)
                                AND ClassSchlId = CAST(:UserSchlId AS INTEGER))
           THEN 'لطفا کلاس خود را انتخاب نمایید.'
       END AS Msg
 WHERE Msg IS NOT NULL;

UPDATE Users
   SET UserSchlId = CAST(:UserSchlId AS INTEGER), UserRgstFlag = 0, UserSelfRgst = 1
 WHERE UserId = CAST(:UserId AS INTEGER) AND NOT EXISTS (SELECT 1 FROM JoinRefusal);

INSERT OR REPLACE INTO Students (StdId, StdUserId, StdClassId, StdParentId, StdFathername)
SELECT (SELECT StdId FROM Students WHERE StdUserId = u.UserId), u.UserId,
       CAST(:ClassId AS INTEGER), NULL, ''
  FROM Users u
 WHERE u.UserId = CAST(:UserId AS INTEGER) AND u.UserRol = 3
   AND NOT EXISTS (SELECT 1 FROM JoinRefusal);

SELECT COALESCE((SELECT Msg FROM JoinRefusal),
                'درخواست عضویت شما ثبت شد و پس از تایید مدیر مدرسه فعال میشود.') AS Msg,
       1 AS ToastFlag,
       CASE WHEN EXISTS (SELECT 1 FROM JoinRefusal) THEN 0 ELSE 1 END AS ExecFlag;
