-- The surveys open to the user now, one row per case: of the user's school
-- and role, and for the user's class (a parent's: the chosen child's, named
-- by ClassId; a teacher sees every class's). Answered ones stay, to be seen
-- and changed until the survey closes.
WITH Me AS (
  SELECT CASE CAST(:Rool AS INTEGER)
           WHEN 3 THEN (SELECT StdClassId FROM Students WHERE StdUserId = CAST(:UserId AS INTEGER))
           WHEN 2 THEN (SELECT StdClassId FROM Students WHERE StdUserId = CAST(:ClassId AS INTEGER)
                                                          AND StdParentId = CAST(:UserId AS INTEGER))
         END AS ClassId
)
SELECT s.SrvId, s.SrvTitle, COALESCE(u.UserSname, '') AS UserSname,
       COALESCE(u.UserLname, '') AS UserLname, COALESCE(c.CaseUserId, 0) AS SrvAdncCaseUserId,
       s.SrvStartDate, s.SrvEndDate, s.SrvOptional
  FROM Surveys s
  JOIN Me
  LEFT JOIN SurveyCases c ON c.SrvId = s.SrvId
  LEFT JOIN Users u ON u.UserId = c.CaseUserId
 WHERE s.SrvSchlId = CAST(:SchId AS INTEGER)
   AND EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:UserId AS INTEGER) AND Rool = CAST(:Rool AS INTEGER)
                 AND SchlId = CAST(:SchId AS INTEGER))
   AND instr(',' || replace(s.AdnRol, ' ', '') || ',', ',' || CAST(:Rool AS INTEGER) || ',') > 0
   AND (s.SrvClassId IS NULL OR CAST(:Rool AS INTEGER) = 1 OR s.SrvClassId = Me.ClassId)
   AND s.SrvPublished = 0 AND kelvo_shamsi_today(0) BETWEEN s.SrvStartDate AND s.SrvEndDate
 ORDER BY s.SrvEndDate, s.SrvId, c.CaseUserId;
