-- The platform classes of one grade (or major) that the user teaches or
-- registered for, in the columns of SOnlClssSelect.
SELECT c.SOnlClssId, c.SOnlClssTitle, c.SOnlClssTchUserId, t.UserSname, t.UserLname, t.UserPic,
       c.SOnlClssCourseId, k.CrsName, c.SOnlClssDate, c.SOnlClssTime, c.SOnlClssDuration,
       c.SOnlClssCapacity,
       CAST((SELECT COUNT(*) FROM PlatformClassAudience a WHERE a.SOnlClssId = c.SOnlClssId)
            AS TEXT) AS AudienceCount,
       c.SOnlClssCost,
       CASE WHEN c.SOnlClssTchUserId = CAST(:UserId AS INTEGER) THEN '0' ELSE '1' END
         AS SabtnamKarde,
       c.SOnlClassDesc
  FROM PlatformClasses c
  JOIN Users t ON t.UserId = c.SOnlClssTchUserId
  JOIN PlatformCourses k ON k.CrsId = c.SOnlClssCourseId
 WHERE c.SOnlClssEduBId = CAST(:SOnlClssEduBId AS INTEGER)
   AND CAST(:Rol AS INTEGER) BETWEEN 1 AND 6
   AND (c.SOnlClssTchUserId = CAST(:UserId AS INTEGER)
        OR EXISTS (SELECT 1 FROM PlatformClassAudience a
                    WHERE a.SOnlClssId = c.SOnlClssId AND a.UserId = CAST(:UserId AS INTEGER)))
 ORDER BY c.SOnlClssDate, c.SOnlClssTime, c.SOnlClssId;
