-- The cases of a survey: the persons it asks about.
SELECT s.SrvId, s.SrvTitle, u.UserSname, u.UserLname, u.UserId, s.SrvStartDate, s.SrvEndDate,
       s.SrvOptional
  FROM Surveys s
  JOIN SurveyCases c ON c.SrvId = s.SrvId
  JOIN Users u ON u.UserId = c.CaseUserId
 WHERE s.SrvId = CAST(:SrvId AS INTEGER)
 ORDER BY u.UserId;
