-- A practice class of one's own: a meeting that only its user moderates.
SELECT 1 AS ExecFlag,
       f.BaseUrl || '/api/create?meetingID=test-' || u.UserId || '&classID=0'
         AS OnlClssUrlCreateClass,
       f.BaseUrl || '/join?meetingID=test-' || u.UserId || '&userID=' || u.UserId
         || '&role=MODERATOR' AS OnlClssUrl,
       1 AS ToastFlag, '' AS Msg
  FROM Users u CROSS JOIN OnlineConference f
 WHERE u.UserId = CAST(:UserId AS INTEGER) AND u.UserSchlId = CAST(:SchlId AS INTEGER);
