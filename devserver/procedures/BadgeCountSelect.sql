-- The thirteen unseen-item counters of one account.
SELECT BgOnlineClass, BgEntEx, BgService, BgGrade, BgHomework, BgTest, BgWorkBook,
       BgConsentLetter, BgDecsipline, BgFinance, BgNews, BgSurvey, BgMessage
  FROM Badges
 WHERE UserId = :UserId;
