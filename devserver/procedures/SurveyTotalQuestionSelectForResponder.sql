-- A survey's questions in order, each with the user's stored answer for
-- the case (SrvAnswNumeric null when no number is stored).
SELECT q.SrvQstId, b.SrvTlQstId, b.SrvTlQstText, b.SrvTlQstkind,
       b.SrvTlQstOpt1, b.SrvTlQstOpt2, b.SrvTlQstOpt3, b.SrvTlQstOpt4, b.SrvTlQstOpt5,
       b.SrvTlQstRange,
       COALESCE(a.SrvAnswOption1, 0) AS SrvAnswOption1, COALESCE(a.SrvAnswOption2, 0) AS SrvAnswOption2,
       COALESCE(a.SrvAnswOption3, 0) AS SrvAnswOption3, COALESCE(a.SrvAnswOption4, 0) AS SrvAnswOption4,
       COALESCE(a.SrvAnswOption5, 0) AS SrvAnswOption5,
       COALESCE(a.SrvAnswTextAnswer, '') AS SrvAnswTextAnswer, a.SrvAnswNumeric
  FROM SurveyQuestions q
  JOIN SurveyQuestionBank b ON b.SrvTlQstId = q.SrvQstTlQstId
  LEFT JOIN SurveyAnswers a ON a.SrvAnswSrvQstId = q.SrvQstId
                           AND a.SrvAnswUserId = CAST(:UserId AS INTEGER)
                           AND a.SrvAnswCaseUserId = CAST(:CaseUserId AS INTEGER)
 WHERE q.SrvQstSrvId = CAST(:SrvId AS INTEGER)
 ORDER BY q.SrvQstOrder, q.SrvQstId;
