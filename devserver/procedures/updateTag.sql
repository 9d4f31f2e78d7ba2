-- Registers the tag :TagId (digits): a teacher's own (:Rool 1), a student's
-- own (:Rool 3), or a parent's child :StudentUserId; nobody else's.

SELECT kelvo_fail('a tag is digits') WHERE :TagId = '' OR :TagId GLOB '*[^0-9]*';
SELECT kelvo_fail('not a role of this account')
 WHERE NOT EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER));
SELECT kelvo_fail('not your student')
 WHERE CAST(:Rool AS INTEGER) NOT IN (1, 3)
   AND NOT EXISTS (SELECT 1 FROM Students s
                    WHERE s.StdUserId = :StudentUserId AND s.StdParentId = :ID);

INSERT INTO TeacherTags (UserId, TeachTagId) SELECT :ID, CAST(:TagId AS INTEGER) WHERE CAST(:Rool AS INTEGER) = 1
  ON CONFLICT (UserId) DO UPDATE SET TeachTagId = excluded.TeachTagId;

INSERT INTO GateTags (EnxStdUserId, EnxTagId)
  SELECT CASE WHEN CAST(:Rool AS INTEGER) = 3 THEN :ID ELSE :StudentUserId END, CAST(:TagId AS INTEGER)
   WHERE CAST(:Rool AS INTEGER) <> 1
  ON CONFLICT (EnxStdUserId) DO UPDATE SET EnxTagId = excluded.EnxTagId;
