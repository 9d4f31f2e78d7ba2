-- Password recovery: a code for the person with this national code, sent to
-- the mobile number of their newest account (the server log shows it). It
-- signs in once on the first page and is then the password.

INSERT OR REPLACE INTO VerifyCodes (UserName, Code, Wrong, Used)
SELECT UserName, printf('%06d', abs(random() % 1000000)), 0, 0
  FROM Logins WHERE UserName = :UserMcode;

SELECT kelvo_log('code for ' || v.UserName || ' to ' ||
                 (SELECT UserPhoneNumber FROM Users WHERE UserName = v.UserName
                   ORDER BY UserId DESC LIMIT 1) || ': ' || v.Code)
  FROM VerifyCodes v WHERE v.UserName = :UserMcode;

SELECT CASE WHEN EXISTS (SELECT 1 FROM Logins WHERE UserName = :UserMcode)
            THEN 'رمز عبور جدید به شماره تلفن همراه شما ارسال شد.'
            ELSE 'کاربری با این کد ملی ثبت نشده است.' END AS Msg,
       CASE WHEN EXISTS (SELECT 1 FROM Logins WHERE UserName = :UserMcode)
            THEN 1 ELSE 0 END AS ToastFlag;
