-- The identity tag registered now: a teacher's own (:Rool 1, TeachTagId),
-- otherwise the gate tag of the student :StudentUserId (StdTagId); a
-- student's own when :Rool is 3. No row when none is registered; both
-- columns in every row, the other one empty. Parameters arrive as text:
-- the role is compared as a number.

SELECT t.TeachTagId, NULL AS StdTagId
  FROM TeacherTags t
 WHERE CAST(:Rool AS INTEGER) = 1 AND t.UserId = :ID
   AND EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
UNION ALL
SELECT NULL, g.EnxTagId
  FROM GateTags g
 WHERE CAST(:Rool AS INTEGER) <> 1
   AND EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
   AND g.EnxStdUserId = CASE WHEN CAST(:Rool AS INTEGER) = 3 THEN :ID ELSE :StudentUserId END
   AND (CAST(:Rool AS INTEGER) = 3 OR EXISTS (SELECT 1 FROM Students s
                              WHERE s.StdUserId = :StudentUserId AND s.StdParentId = :ID));
