-- The online classes of one weekday, one row per class and course taking
-- part, for the role Rool of the account UserId. Managers and deputies (4, 6)
-- see the school's classes, a teacher his
-- own classes that the class in hand takes part in, a student (3, his own
-- class whatever ClassId says) and a parent (2, ClassId is the child's user
-- id) those of the child's class that run on the day listed. TmpDate is the date of the next such weekday,
-- today included; OCCtDate is set when that session is cancelled.
WITH today AS (
  SELECT ((CAST(strftime('%w', 'now', '+210 minutes') AS INTEGER) + 1) % 7) + 1 AS W
), listed AS (
  SELECT kelvo_shamsi_today((CAST(:Day AS INTEGER) - W + 7) % 7) AS TmpDate FROM today
), asked AS (
  SELECT CAST(:Rool AS INTEGER) AS Rool, CAST(:UserId AS INTEGER) AS UserId,
         CASE CAST(:Rool AS INTEGER)
              WHEN 2 THEN (SELECT StdClassId FROM Students
                            WHERE StdUserId = CAST(:ClassId AS INTEGER)
                              AND StdParentId = CAST(:UserId AS INTEGER))
              WHEN 3 THEN (SELECT StdClassId FROM Students
                            WHERE StdUserId = CAST(:UserId AS INTEGER))
              ELSE CAST(:ClassId AS INTEGER) END AS ClassId
)
SELECT o.OnlClssId, o.OnlClssTitle, o.OnlClssStartDay, o.OnlClssStartTime, o.OnlClssDuration,
       o.OnlClssStartDate, o.OnlClssStopDate, p.OnlClssClassId, c.ClassName, p.CrsId, cr.CrsName,
       o.OnlClssTeacherId, t.UserSname || ' ' || t.UserLname AS TeacherName, l.TmpDate,
       (SELECT x.OCCtDate FROM OnlineClassCancels x
         WHERE x.OCCTOnlClssId = o.OnlClssId AND x.OCCtDate = l.TmpDate) AS OCCtDate,
       f.BaseUrl || '/api/isMeetingRunning?meetingID=' || o.OnlClssBBMeetingID AS CheckStartClass,
       f.BaseUrl || '/api/getRecordings?meetingID=' || o.OnlClssBBMeetingID AS AllRecordsUrl,
       o.OnlClssBBMeetingID
  FROM OnlineClasses o
  JOIN OnlineClassParts p ON p.OnlClssId = o.OnlClssId
  JOIN Classes c ON c.ClassId = p.OnlClssClassId
  JOIN Courses cr ON cr.CrsId = p.CrsId
  JOIN Users t ON t.UserId = o.OnlClssTeacherId
  CROSS JOIN listed l CROSS JOIN asked a CROSS JOIN OnlineConference f
 WHERE o.OnlClssSchlId = CAST(:SchId AS INTEGER)
   AND EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:UserId AS INTEGER) AND Rool = CAST(:Rool AS INTEGER)
                 AND SchlId = CAST(:SchId AS INTEGER))
   AND o.OnlClssStartDay = CAST(:Day AS INTEGER)
   AND (a.Rool IN (4, 6)
        OR (a.Rool = 1 AND o.OnlClssTeacherId = a.UserId
            AND EXISTS (SELECT 1 FROM OnlineClassParts q
                         WHERE q.OnlClssId = o.OnlClssId AND q.OnlClssClassId = a.ClassId))
        OR (a.Rool IN (2, 3) AND p.OnlClssClassId = a.ClassId
            AND l.TmpDate BETWEEN o.OnlClssStartDate AND o.OnlClssStopDate))
 ORDER BY o.OnlClssStartTime, o.OnlClssId, p.OnlClssClassId;
