-- Joining a platform class: its teacher gets the moderator's address and the
-- address that creates the meeting; a registered user the attendee's address
-- and the address that tells whether the meeting runs; anybody else is
-- refused. TeacherUserId is what the client believes; the class decides.
DROP TABLE IF EXISTS temp.PlatformJoining;
CREATE TEMP TABLE PlatformJoining AS
SELECT c.SOnlClssId, c.SOnlClssBBMeetingID AS MeetingId, u.UserId,
       c.SOnlClssTchUserId = u.UserId AS Moderator,
       EXISTS (SELECT 1 FROM PlatformClassAudience a
                WHERE a.SOnlClssId = c.SOnlClssId AND a.UserId = u.UserId) AS Registered,
       f.BaseUrl
  FROM PlatformClasses c CROSS JOIN Users u CROSS JOIN OnlineConference f
 WHERE c.SOnlClssId = CAST(:SOnlClssId AS INTEGER) AND u.UserId = CAST(:UserId AS INTEGER)
   AND CAST(:TeacherUserId AS INTEGER) IS NOT NULL;
SELECT kelvo_fail('no such platform class or user') WHERE NOT EXISTS (SELECT 1 FROM PlatformJoining);
SELECT CASE WHEN Moderator OR Registered THEN 1 ELSE 0 END AS ExecFlag,
       CASE WHEN Moderator
            THEN BaseUrl || '/api/create?meetingID=' || MeetingId || '&classID=p' || SOnlClssId
            ELSE '' END AS SOnlClssUrlCreateClass,
       CASE WHEN Moderator OR Registered
            THEN BaseUrl || '/join?meetingID=' || MeetingId || '&userID=' || UserId || '&role='
                 || CASE WHEN Moderator THEN 'MODERATOR' ELSE 'VIEWER' END
            ELSE '' END AS SOnlClssUrl,
       BaseUrl || '/api/isMeetingRunning?meetingID=' || MeetingId AS CheckStartClass,
       1 AS ToastFlag,
       CASE WHEN Moderator OR Registered THEN ''
            ELSE 'شما در این کلاس ثبت نام نکرده اید.' END AS Msg
  FROM PlatformJoining;
