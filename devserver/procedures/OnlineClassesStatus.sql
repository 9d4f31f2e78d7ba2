-- Where the school's running meetings are listed (the staff's view).
SELECT 1 AS ExecFlag, f.BaseUrl || '/api/getMeetings' AS OnlClssStatusUrl, 1 AS ToastFlag,
       '' AS Msg
  FROM OnlineConference f
 WHERE EXISTS (SELECT 1 FROM Users WHERE UserId = CAST(:UserId AS INTEGER)
                                     AND UserSchlId = CAST(:SchlId AS INTEGER));
