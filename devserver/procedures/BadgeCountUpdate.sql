-- Sets one counter of an account. The column arrives as data, so it is
-- matched against the known names instead of being pasted into the SQL.
SELECT kelvo_fail('no such badge column') WHERE :Column NOT IN ('BgOnlineClass', 'BgEntEx', 'BgService', 'BgGrade', 'BgHomework', 'BgTest', 'BgWorkBook', 'BgConsentLetter', 'BgDecsipline', 'BgFinance', 'BgNews', 'BgSurvey', 'BgMessage');
UPDATE Badges SET
  BgOnlineClass = CASE WHEN :Column = 'BgOnlineClass' THEN CAST(:value AS INTEGER) ELSE BgOnlineClass END,
  BgEntEx = CASE WHEN :Column = 'BgEntEx' THEN CAST(:value AS INTEGER) ELSE BgEntEx END,
  BgService = CASE WHEN :Column = 'BgService' THEN CAST(:value AS INTEGER) ELSE BgService END,
  BgGrade = CASE WHEN :Column = 'BgGrade' THEN CAST(:value AS INTEGER) ELSE BgGrade END,
  BgHomework = CASE WHEN :Column = 'BgHomework' THEN CAST(:value AS INTEGER) ELSE BgHomework END,
  BgTest = CASE WHEN :Column = 'BgTest' THEN CAST(:value AS INTEGER) ELSE BgTest END,
  BgWorkBook = CASE WHEN :Column = 'BgWorkBook' THEN CAST(:value AS INTEGER) ELSE BgWorkBook END,
  BgConsentLetter = CASE WHEN :Column = 'BgConsentLetter' THEN CAST(:value AS INTEGER) ELSE BgConsentLetter END,
  BgDecsipline = CASE WHEN :Column = 'BgDecsipline' THEN CAST(:value AS INTEGER) ELSE BgDecsipline END,
  BgFinance = CASE WHEN :Column = 'BgFinance' THEN CAST(:value AS INTEGER) ELSE BgFinance END,
  BgNews = CASE WHEN :Column = 'BgNews' THEN CAST(:value AS INTEGER) ELSE BgNews END,
  BgSurvey = CASE WHEN :Column = 'BgSurvey' THEN CAST(:value AS INTEGER) ELSE BgSurvey END,
  BgMessage = CASE WHEN :Column = 'BgMessage' THEN CAST(:value AS INTEGER) ELSE BgMessage END
 WHERE UserId = :UserId;
