-- The platform classes of one grade (or major), from today on, with their
-- teacher, course, how many registered and whether the asking user did.
SELECT c.SOnlClssId, c.SOnlClssTitle, c.SOnlClssTchUserId, t.UserSname, t.UserLname, t.UserPic,
       c.SOnlClssCourseId, k.CrsName, c.SOnlClssDate, c.SOnlClssTime, c.SOnlClssDuration,
       c.SOnlClssCapacity,
       CAST((SELECT COUNT(*) FROM PlatformClassAudience a WHERE a.SOnlClssId = c.SOnlClssId)
            AS TEXT) AS AudienceCount,
       c.SOnlClssCost,
       CASE WHEN EXISTS (SELECT 1 FROM PlatformClassAudience a
                          WHERE a.SOnlClssId = c.SOnlClssId
                            AND a.UserId = CAST(:UserId AS INTEGER))
            THEN '1' ELSE '0' END AS SabtnamKarde,
       c.SOnlClassDesc
  FROM PlatformClasses c
  JOIN Users t ON t.UserId = c.SOnlClssTchUserId
  JOIN PlatformCourses k ON k.CrsId = c.SOnlClssCourseId
 WHERE c.SOnlClssEduBId = CAST(:SOnlClssEduBId AS INTEGER)
   AND c.SOnlClssDate >= kelvo_shamsi_today(0)
   AND CAST(:Rol AS INTEGER) BETWEEN 1 AND 6
 ORDER BY c.SOnlClssDate, c.SOnlClssTime, c.SOnlClssId;
