-- The user's own advice tickets, newest first, with their topic's title and
-- whether the counsellor answered (non-zero).
SELECT t.AdvcTcktQstTxt, p.AdvcTpcTitle, t.AdvcTcktShowFlg
  FROM AdviceTickets t
  JOIN AdviceTopics p ON p.AdvcTpcId = t.AdvcTcktQstTopic
 WHERE t.AdvcTcktUserId = CAST(:UserId AS INTEGER)
 ORDER BY t.AdvcTcktDate DESC, t.AdvcTcktId DESC;
