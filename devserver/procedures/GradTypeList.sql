-- The grade types a teacher chooses from, with the range each allows.
SELECT GradTypeId, GradTypeName, GradTypeMinValue, GradTypeMaxValue
  FROM GradeTypes ORDER BY GradTypeId;
