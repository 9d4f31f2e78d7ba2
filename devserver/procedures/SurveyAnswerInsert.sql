-- One answer of a person to a question (for a case); a second answer to the
-- same replaces the first. Options arrive as "True" or "False".
SELECT kelvo_fail('no such question')
 WHERE NOT EXISTS (SELECT 1 FROM SurveyQuestions WHERE SrvQstId = CAST(:SrvAnswSrvQstId AS INTEGER));
SELECT kelvo_fail('not a survey of this user''s school, or not its case')
 WHERE NOT EXISTS (SELECT 1 FROM SurveyAnswerSlots a JOIN Users u ON u.UserSchlId = a.SchlId
                    WHERE a.SrvQstId = CAST(:SrvAnswSrvQstId AS INTEGER) AND u.UserId = CAST(:SrvAnswUserId AS INTEGER)
                      AND a.CaseUserId = CAST(:SrvAnswCaseUserId AS INTEGER));
SELECT kelvo_fail('not an option flag')
 WHERE :SrvAnswOption1 NOT IN ('True', 'False') OR :SrvAnswOption2 NOT IN ('True', 'False')
    OR :SrvAnswOption3 NOT IN ('True', 'False') OR :SrvAnswOption4 NOT IN ('True', 'False')
    OR :SrvAnswOption5 NOT IN ('True', 'False');
INSERT INTO SurveyAnswers (SrvAnswUserId, SrvAnswSrvQstId, SrvAnswCaseUserId, SrvAnswTextAnswer,
                           SrvAnswNumeric, SrvAnswOption1, SrvAnswOption2, SrvAnswOption3,
                           SrvAnswOption4, SrvAnswOption5)
VALUES (CAST(:SrvAnswUserId AS INTEGER), CAST(:SrvAnswSrvQstId AS INTEGER),
        CAST(:SrvAnswCaseUserId AS INTEGER), :SrvAnswTextAnswer,
        CAST(:SrvAnswNumeric AS INTEGER),
        :SrvAnswOption1 = 'True', :SrvAnswOption2 = 'True', :SrvAnswOption3 = 'True',
        :SrvAnswOption4 = 'True', :SrvAnswOption5 = 'True')
ON CONFLICT (SrvAnswUserId, SrvAnswSrvQstId, SrvAnswCaseUserId) DO UPDATE SET
  SrvAnswTextAnswer = excluded.SrvAnswTextAnswer, SrvAnswNumeric = excluded.SrvAnswNumeric,
  SrvAnswOption1 = excluded.SrvAnswOption1, SrvAnswOption2 = excluded.SrvAnswOption2,
  SrvAnswOption3 = excluded.SrvAnswOption3, SrvAnswOption4 = excluded.SrvAnswOption4,
  SrvAnswOption5 = excluded.SrvAnswOption5;
