-- The video courses of a grade (or major), of one course or of all (-1).
-- SchoolId -1 asks for the platform's own courses, the only ones there are.
SELECT v.Id, v.Title, v.Cover, v.Teacher, k.CrsName, v.Description
  FROM VideoCourses v
  JOIN PlatformCourses k ON k.CrsId = v.CourseId
 WHERE v.EduBId = CAST(:EduBId AS INTEGER)
   AND (CAST(:CourseId AS INTEGER) = -1 OR v.CourseId = CAST(:CourseId AS INTEGER))
   AND CAST(:SchoolId AS INTEGER) = -1
 ORDER BY v.Id;
