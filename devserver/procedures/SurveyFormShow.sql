-- Every survey of the school with its counts, for the manager. CaseUserId
-- names the survey's cases ("" when it has none); TotalCount is the number
-- of people who answered it whole.
SELECT s.SrvId, s.SrvTitle, s.AdnRol, s.SrvOptional,
       COALESCE((SELECT group_concat(c.CaseUserId) FROM SurveyCases c WHERE c.SrvId = s.SrvId), '')
         AS CaseUserId,
       s.SrvStartDate, s.SrvEndDate,
       (SELECT count(*) FROM SurveyQuestions q WHERE q.SrvQstSrvId = s.SrvId) AS QstCount,
       (SELECT count(DISTINCT r.UserId) FROM SurveyEndReports r WHERE r.SrvId = s.SrvId)
         AS TotalCount,
       COALESCE((SELECT ClassName FROM Classes WHERE ClassId = s.SrvClassId), 'همه کلاس ها')
         AS classNames
  FROM Surveys s
 WHERE s.SrvSchlId = CAST(:ID AS INTEGER)
 ORDER BY s.SrvStartDate DESC, s.SrvId DESC;
