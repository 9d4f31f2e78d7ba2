-- Registration: a new person with one account, waiting for approval, and a
-- code sent to the mobile number (the server log shows it). A national code
-- that is already registered, a role not offered, a malformed national code
-- or mobile number are refused with a message; nothing is kept then.

CREATE TEMP TABLE IF NOT EXISTS RgstRefusal (Msg TEXT);
DELETE FROM RgstRefusal;
INSERT INTO RgstRefusal (Msg)
SELECT CASE
         WHEN length(:UserMcode) <> 10 OR :UserMcode GLOB '*[^0-9]*'
           THEN 'کد ملی باید ده رقم باشد.'
         WHEN length(:UserPhoneNumber) <> 11 OR :UserPhoneNumber GLOB '*[^0-9]*'
              OR substr(:UserPhoneNumber, 1, 2) <> '09'
           THEN 'شماره تلفن همراه باید یازده رقم باشد و با ۰۹ شروع شود.'
         WHEN CAST(:UserRol AS INTEGER) NOT IN (1, 3, 4, 6) OR :UserRol GLOB '*[^0-9]*'
           THEN 'نوع کاربری انتخاب شده معتبر نیست.'
         WHEN length(trim(:UserSname)) = 0 OR length(trim(:UserLname)) = 0
           THEN 'لطفا نام و نام خانوادگی را وارد نمایید.'
         WHEN EXISTS (SELECT 1 FROM Logins WHERE UserName = :UserMcode)
           THEN 'کاربری با این کد ملی قبلا ثبت نام کرده است.'
       END AS Msg
 WHERE Msg IS NOT NULL;

INSERT INTO Logins (UserName, PassHash)
SELECT :UserMcode, kelvo_password(hex(randomblob(16)))
 WHERE NOT EXISTS (SELECT 1 FROM RgstRefusal);

-- A school id that names no school (or "-1") leaves the person in the
-- service's own school, where the school code is asked for after sign-in.
INSERT INTO Users (UserName, UserRol, UserSchlId, UserSname, UserLname, UserRgstFlag,
                   UserPhoneNumber, UserCity, UserSelfRgst, UserLastDevice, UserLastAppVersion)
SELECT :UserMcode, CAST(:UserRol AS INTEGER),
       COALESCE((SELECT SchlId FROM Schools WHERE SchlId = CAST(:UserSchlId AS INTEGER)
                   AND SchlId <> 2 AND :UserSchlId NOT GLOB '*[^0-9]*'), 2),
       trim(:UserSname), trim(:UserLname), 0, :UserPhoneNumber, :AddrCity, 1, :UserDevice,
       :UserAppVersion
 WHERE NOT EXISTS (SELECT 1 FROM RgstRefusal);

-- A student names their class, which must belong to the chosen school.
INSERT INTO Students (StdUserId, StdClassId)
SELECT u.UserId, c.ClassId
  FROM Users u JOIN Classes c ON c.ClassId = CAST(:RgstClassId AS INTEGER)
                             AND c.ClassSchlId = u.UserSchlId
 WHERE u.UserName = :UserMcode AND u.UserRol = 3
   AND NOT EXISTS (SELECT 1 FROM RgstRefusal);

INSERT OR REPLACE INTO VerifyCodes (UserName, Code, Wrong, Used)
SELECT :UserMcode, printf('%06d', abs(random() % 1000000)), 0, 0
 WHERE NOT EXISTS (SELECT 1 FROM RgstRefusal);

SELECT kelvo_log('code for ' || v.UserName || ' to ' || :UserPhoneNumber || ': ' || v.Code)
  FROM VerifyCodes v
 WHERE v.UserName = :UserMcode AND NOT EXISTS (SELECT 1 FROM RgstRefusal);

SELECT COALESCE((SELECT Msg FROM RgstRefusal),
                'ثبت نام انجام شد. کد عبور به شماره تلفن همراه شما ارسال میشود.') AS Msg,
       1 AS ToastFlag,
       CASE WHEN EXISTS (SELECT 1 FROM RgstRefusal) THEN 0 ELSE 1 END AS ExexFuncFlag;
