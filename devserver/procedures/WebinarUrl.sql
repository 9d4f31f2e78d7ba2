-- Joining a webinar with the code its organiser handed out: the host's code
-- gives the moderator's address and the address that creates the meeting
-- (UserRol 1), an attendee's code the attendee's address and, in
-- OnlClssUrlCreateClass, the address that tells whether the meeting runs
-- (UserRol 3). Codes are compared as the digit strings they are. The names
-- are kept with the webinar, as typed; the addresses carry none of them.
DROP TABLE IF EXISTS temp.WebinarJoining;
CREATE TEMP TABLE WebinarJoining AS
SELECT w.MeetingID, w.HostCode = CAST(:OnlClssCode AS TEXT) AS Host, f.BaseUrl
  FROM Webinars w CROSS JOIN OnlineConference f
 WHERE w.HostCode = CAST(:OnlClssCode AS TEXT) OR w.AttendeeCode = CAST(:OnlClssCode AS TEXT);
INSERT INTO WebinarGuests (WebinarId, FirstName, LastName, Host)
  SELECT w.WebinarId, :UserFirstName, :UserLastName, w.HostCode = CAST(:OnlClssCode AS TEXT)
    FROM Webinars w
   WHERE w.HostCode = CAST(:OnlClssCode AS TEXT) OR w.AttendeeCode = CAST(:OnlClssCode AS TEXT);
SELECT 0 AS ExecFlag, 0 AS UserRol, '' AS OnlClssUrlCreateClass, '' AS OnlClssUrl, 1 AS ToastFlag,
       'کد وبینار وارد شده معتبر نیست.' AS Msg
 WHERE NOT EXISTS (SELECT 1 FROM WebinarJoining)
UNION ALL
SELECT 1, CASE WHEN Host THEN 1 ELSE 3 END,
       CASE WHEN Host THEN BaseUrl || '/api/create?meetingID=' || MeetingID
            ELSE BaseUrl || '/api/isMeetingRunning?meetingID=' || MeetingID END,
       BaseUrl || '/join?meetingID=' || MeetingID || '&userID=guest-'
         || (SELECT MAX(GuestId) FROM WebinarGuests)
         || '&role=' || CASE WHEN Host THEN 'MODERATOR' ELSE 'VIEWER' END,
       1, ''
  FROM WebinarJoining;
