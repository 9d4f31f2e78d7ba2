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
       coalesce(b.BgOnlineClass, 0) AS BgOnlineClass,
       coalesce(b.BgEntEx, 0) AS BgEntEx,
       coalesce(b.BgService, 0) AS BgService,
       coalesce(b.BgGrade, 0) AS BgGrade,
       coalesce(b.BgHomework, 0) AS BgHomework,
       coalesce(b.BgTest, 0) AS BgTest,
       coalesce(b.BgWorkBook, 0) AS BgWorkBook,
       coalesce(b.BgConsentLetter, 0) AS BgConsentLetter,
       coalesce(b.BgDecsipline, 0) AS BgDecsipline,
       coalesce(b.BgFinance, 0) AS BgFinance,
       coalesce(b.BgNews, 0) AS BgNews,
       coalesce(b.BgSurvey, 0) AS BgSurvey,
       coalesce(b.BgMessage, 0) AS BgMessage
  FROM Users u
  JOIN Logins l ON l.UserName = u.UserName
  JOIN Schools s ON s.SchlId = u.UserSchlId
  CROSS JOIN ServerSettings v
  LEFT JOIN Badges b ON b.UserId = u.UserId
 WHERE u.UserName = :UserName
   AND kelvo_check(l.PassHash, :UserPass)
 ORDER BY u.UserId;
