-- The head of the student's workbook: school, names and class.
SELECT sc.schlName, u.UserSname, u.UserLname, s.StdFathername, c.ClassName,
       CASE c.Classlev WHEN 1 THEN 'اول' WHEN 2 THEN 'دوم' WHEN 3 THEN 'سوم'
                       WHEN 4 THEN 'چهارم' WHEN 5 THEN 'پنجم' WHEN 6 THEN 'ششم'
                       WHEN 7 THEN 'هفتم' WHEN 8 THEN 'هشتم' WHEN 9 THEN 'نهم'
                       ELSE CAST(c.Classlev AS TEXT) END AS Classlevel,
       c.Classlev AS ClassLev
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
  JOIN Classes c ON c.ClassId = s.StdClassId
  JOIN Schools sc ON sc.SchlId = c.ClassSchlId
 WHERE s.StdUserId = CAST(:stdUid AS INTEGER);
