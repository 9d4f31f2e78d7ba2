-- Sign-in: one row per account of the person whose user name and password
-- match, in account order; no rows for a wrong pair. Every column the client
-- keeps in its login table comes from here.
--
-- A code sent by text message (VerifyCodes) signs in once and becomes the
-- password; a wrong one counts, and after five wrong ones in a row the code
-- is refused until a new one is sent. An account not yet approved by its
-- school sees none of the school's sections.

UPDATE VerifyCodes
   SET Wrong = Wrong + 1
 WHERE UserName = :UserName AND NOT Used AND Wrong < 5 AND Code <> :UserPass
   AND NOT kelvo_check((SELECT PassHash FROM Logins WHERE Logins.UserName = :UserName), :UserPass);

UPDATE Logins
   SET PassHash = kelvo_password(:UserPass)
 WHERE UserName = :UserName
   AND EXISTS (SELECT 1 FROM VerifyCodes v
                WHERE v.UserName = :UserName AND NOT v.Used AND v.Wrong < 5
                  AND v.Code = :UserPass);

UPDATE VerifyCodes
   SET Used = 1
 WHERE UserName = :UserName AND NOT Used AND Wrong < 5 AND Code = :UserPass;

UPDATE Users
   SET UserLoginCount = UserLoginCount + 1,
       UserLastDevice = :UserDevice,
       UserLastAppVersion = :UserAppVersion
 WHERE UserName = :UserName
   AND kelvo_check((SELECT PassHash FROM Logins WHERE Logins.UserName = :UserName), :UserPass);

SELECT u.UserId, u.UserRol, u.UserName, u.UserSname, u.UserLname, u.UserPic,
       u.UserRgstFlag, u.UserLoginCount, u.UserSchlId,
       s.schlName, CASE WHEN u.UserRgstFlag THEN s.schlPermision ELSE 0 END AS schlPermision,
       s.schlLogoLink, u.UserPhoneNumber,
       v.WinAppVersion, v.WinAppLink, v.WinForceDownloadFlag,
       b.BgOnlineClass, b.BgEntEx, b.BgService, b.BgGrade, b.BgHomework, b.BgTest,
       b.BgWorkBook, b.BgConsentLetter, b.BgDecsipline, b.BgFinance, b.BgNews, b.BgSurvey,
       b.BgMessage
  FROM Users u
  JOIN Logins l ON l.UserName = u.UserName
  JOIN Schools s ON s.SchlId = u.UserSchlId
  CROSS JOIN ServerSettings v
  JOIN Badges b ON b.UserId = u.UserId
 WHERE u.UserName = :UserName
   AND kelvo_check(l.PassHash, :UserPass)
 ORDER BY u.UserId;
