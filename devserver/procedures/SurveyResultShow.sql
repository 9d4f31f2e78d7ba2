-- Per question of a survey (and case): how many answered it, how often each
-- option was chosen and the sum of the numbers given on a scale.
SELECT q.SrvQstId, b.SrvTlQstText, b.SrvTlQstkind,
       b.SrvTlQstOpt1, b.SrvTlQstOpt2, b.SrvTlQstOpt3, b.SrvTlQstOpt4, b.SrvTlQstOpt5,
       b.SrvTlQstRange,
       count(a.SrvAnswId) AS TotalCount,
       COALESCE(sum(a.SrvAnswOption1), 0) AS Rop1, COALESCE(sum(a.SrvAnswOption2), 0) AS Rop2,
       COALESCE(sum(a.SrvAnswOption3), 0) AS Rop3, COALESCE(sum(a.SrvAnswOption4), 0) AS Rop4,
       COALESCE(sum(a.SrvAnswOption5), 0) AS Rop5,
       COALESCE(sum(a.SrvAnswNumeric), 0) AS RopRange
  FROM SurveyQuestions q
  JOIN SurveyQuestionBank b ON b.SrvTlQstId = q.SrvQstTlQstId
  LEFT JOIN SurveyAnswers a ON a.SrvAnswSrvQstId = q.SrvQstId
                           AND a.SrvAnswCaseUserId = CAST(:CaseUserId AS INTEGER)
 WHERE q.SrvQstSrvId = CAST(:SrvId AS INTEGER)
 GROUP BY q.SrvQstId
 ORDER BY q.SrvQstOrder, q.SrvQstId;
