-- The platform's courses of one grade (or major).
SELECT CrsId, CrsName FROM PlatformCourses
 WHERE CrsEduBId = CAST(:EduBId AS INTEGER)
 ORDER BY CrsId;
