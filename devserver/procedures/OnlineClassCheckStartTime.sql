-- Joining an online class: refused for a barred user or one of another
-- school, on another weekday,
-- outside the class's dates and on a cancelled date; otherwise the join
-- address (moderator for the class's teacher and the school's staff, who
-- also get the address that creates the meeting) and, for students, an
-- attendance row for today.
-- The temporary table lives on with the connection until the next call.
DROP TABLE IF EXISTS temp.Joining;
CREATE TEMP TABLE Joining AS
SELECT o.OnlClssId, o.OnlClssBBMeetingID AS MeetingId, o.OnlClssTitle, u.UserId, u.UserRol,
       EXISTS (SELECT 1 FROM OnlineClassHosts h
                WHERE h.OnlClssId = o.OnlClssId AND h.UserId = u.UserId) AS Moderator,
       u.UserSchlId <> o.OnlClssSchlId
         OR EXISTS (SELECT 1 FROM OnlineClassDeniedUsers d
                     WHERE d.OnlClssId = o.OnlClssId AND d.UserId = u.UserId) AS Barred,
       o.OnlClssStartDay = ((CAST(strftime('%w', 'now', '+210 minutes') AS INTEGER) + 1) % 7) + 1
         AS OnItsDay,
       kelvo_shamsi_today(0) BETWEEN o.OnlClssStartDate AND o.OnlClssStopDate AS InTerm,
       EXISTS (SELECT 1 FROM OnlineClassCancels x
                WHERE x.OCCTOnlClssId = o.OnlClssId AND x.OCCtDate = kelvo_shamsi_today(0))
         AS Cancelled,
       f.BaseUrl
  FROM OnlineClasses o CROSS JOIN Users u CROSS JOIN OnlineConference f
 WHERE o.OnlClssId = CAST(:OnlClssId AS INTEGER) AND u.UserId = CAST(:UserId AS INTEGER);
SELECT kelvo_fail('no such online class or user') WHERE NOT EXISTS (SELECT 1 FROM Joining);
INSERT INTO OnlineClassParticipants (OnlClssPrtcpntOnClssId, UserId, OnlClssPrtcpntLoginDate,
                                     OnlClssPrtcpntLoginTime)
  SELECT OnlClssId, UserId, kelvo_shamsi_today(0),
         CAST(strftime('%H%M', 'now', '+210 minutes') AS INTEGER)
    FROM Joining
   WHERE UserRol = 3 AND NOT Barred AND OnItsDay AND InTerm AND NOT Cancelled
     AND NOT EXISTS (SELECT 1 FROM OnlineClassParticipants p
                      WHERE p.OnlClssPrtcpntOnClssId = Joining.OnlClssId
                        AND p.UserId = Joining.UserId
                        AND p.OnlClssPrtcpntLoginDate = kelvo_shamsi_today(0));
SELECT CASE WHEN Barred OR NOT OnItsDay OR NOT InTerm OR Cancelled THEN 0 ELSE 1 END AS ExecFlag,
       CASE WHEN Moderator
            THEN BaseUrl || '/api/create?meetingID=' || MeetingId || '&classID=' || OnlClssId
            ELSE '' END AS OnlClssUrlCreateClass,
       BaseUrl || '/join?meetingID=' || MeetingId || '&userID=' || UserId || '&role='
         || CASE WHEN Moderator THEN 'MODERATOR' ELSE 'VIEWER' END AS OnlClssUrl,
       1 AS ToastFlag,
       CASE WHEN Barred THEN 'شما اجازه ورود به این کلاس آنلاین را ندارید.'
            WHEN NOT OnItsDay THEN 'این کلاس امروز برگزار نمی شود.'
            WHEN NOT InTerm THEN 'امروز در بازه برگزاری این کلاس نیست.'
            WHEN Cancelled THEN 'جلسه امروز این کلاس لغو شده است.'
            ELSE '' END AS Msg
  FROM Joining;
