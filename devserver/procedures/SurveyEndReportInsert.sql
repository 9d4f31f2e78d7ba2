-- The person has answered the survey of the question (for the case) whole.
SELECT kelvo_fail('no such question')
 WHERE NOT EXISTS (SELECT 1 FROM SurveyQuestions WHERE SrvQstId = CAST(:SrvQstId AS INTEGER));
INSERT OR IGNORE INTO SurveyEndReports (UserId, SrvId, CaseUserId, Userclass)
SELECT CAST(:UserId AS INTEGER), SrvQstSrvId, CAST(:CaseUserId AS INTEGER), :Userclass
  FROM SurveyQuestions WHERE SrvQstId = CAST(:SrvQstId AS INTEGER);
