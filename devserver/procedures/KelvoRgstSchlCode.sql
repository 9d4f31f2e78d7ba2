-- The school a code names, one row per class (a school without classes still
-- gives one row, with no class); no rows for a code no school has.

SELECT s.schlName, s.schlLevel, s.SchlId AS schlId, c.ClassId, c.ClassName
  FROM Schools s
  LEFT JOIN Classes c ON c.ClassSchlId = s.SchlId
 WHERE s.SchlCode = :SchlCode AND length(:SchlCode) > 0
 ORDER BY c.Classlev, c.ClassId;
