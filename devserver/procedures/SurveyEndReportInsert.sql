-- The person has answered the survey of the question (for the case) whole.
SELECT kelvo_fail('no such question')
 WHERE NOT EXISTS (SELECT 1 FROM SurveyQuestions WHERE SrvQstId = CAST(:SrvQstId AS INTEGER));
SELECT kelvo_fail('not a survey of this user''s school, or not its case')
 WHERE NOT EXISTS (SELECT 1 FROM SurveyAnswerSlots a JOIN Users u ON u.UserSchlId = a.SchlId
                    WHERE a.SrvQstId = CAST(:SrvQstId AS INTEGER) AND u.UserId = CAST(:UserId AS INTEGER)
                      AND a.CaseUserId = CAST(:CaseUserId AS INTEGER));
INSERT OR IGNORE INTO SurveyEndReports (UserId, SrvId, CaseUserId, Userclass)
SELECT CAST(:UserId AS INTEGER), SrvQstSrvId, CAST(:CaseUserId AS INTEGER), :Userclass
  FROM SurveyQuestions WHERE SrvQstId = CAST(:SrvQstId AS INTEGER);
