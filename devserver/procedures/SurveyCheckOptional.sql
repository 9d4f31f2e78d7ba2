-- How many mandatory surveys (cases of them) open to the user the user has
-- not answered whole yet.
WITH Me AS (
  SELECT CASE CAST(:Rool AS INTEGER)
           WHEN 3 THEN (SELECT StdClassId FROM Students WHERE StdUserId = CAST(:UserId AS INTEGER))
           WHEN 2 THEN (SELECT StdClassId FROM Students WHERE StdUserId = CAST(:ClassId AS INTEGER)
                                                          AND StdParentId = CAST(:UserId AS INTEGER))
         END AS ClassId
)
SELECT count(*) AS SrvIdCount
  FROM Surveys s
  JOIN Me
  LEFT JOIN SurveyCases c ON c.SrvId = s.SrvId
 WHERE s.SrvSchlId = CAST(:SchId AS INTEGER)
   AND EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:UserId AS INTEGER) AND Rool = CAST(:Rool AS INTEGER)
                 AND SchlId = CAST(:SchId AS INTEGER))
   AND instr(',' || replace(s.AdnRol, ' ', '') || ',', ',' || CAST(:Rool AS INTEGER) || ',') > 0
   AND (s.SrvClassId IS NULL OR CAST(:Rool AS INTEGER) = 1 OR s.SrvClassId = Me.ClassId)
   AND s.SrvPublished = 0 AND s.SrvOptional = 0
   AND kelvo_shamsi_today(0) BETWEEN s.SrvStartDate AND s.SrvEndDate
   AND NOT EXISTS (SELECT 1 FROM SurveyEndReports r
                    WHERE r.UserId = CAST(:UserId AS INTEGER) AND r.SrvId = s.SrvId
                      AND r.CaseUserId = COALESCE(c.CaseUserId, 0));
