-- Sign-in: one row per account of the person whose user name and password
-- match, in account order; no rows for a wrong pair. Every column the client
-- keeps in its login table comes from here.

UPDATE Users
   SET UserLoginCount = UserLoginCount + 1,
       UserLastDevice = :UserDevice,
       UserLastAppVersion = :UserAppVersion
 WHERE UserName = :UserName
   AND kelvo_check((SELECT PassHash FROM Logins WHERE Logins.UserName = :UserName), :UserPass);

SELECT u.UserId, u.UserRol, u.UserName, u.UserSname, u.UserLname, u.UserPic,
       u.UserRgstFlag, u.UserLoginCount, u.UserSchlId,
       s.schlName, s.schlPermision, s.schlLogoLink,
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
