-- The school grades of the platform, rows of one grade together; grades 10
-- to 12 have one row per major.
SELECT EduBId, EduBGradeNum, EduBGradeName, EduBDegreeName
  FROM EducationalBases
 ORDER BY EduBGradeNum, EduBId;
