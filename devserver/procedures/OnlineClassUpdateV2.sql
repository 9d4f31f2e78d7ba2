-- Changes an online class and replaces its classes and courses; the classes
-- and the teacher stay of the online class's school.
SELECT kelvo_fail('no such online class')
 WHERE NOT EXISTS (SELECT 1 FROM OnlineClasses WHERE OnlClssId = CAST(:OnlClssId AS INTEGER));
SELECT kelvo_fail('no title') WHERE trim(:OnlClssTitle) = '';
UPDATE OnlineClasses
   SET OnlClssTitle = :OnlClssTitle, OnlClssStartDay = CAST(:OnlClssStartDay AS INTEGER),
       OnlClssStartTime = CAST(:OnlClssStartTime AS INTEGER),
       OnlClssDuration = CAST(:OnlClssDuration AS INTEGER),
       OnlClssTeacherId = CAST(:OnlClssTeacherId AS INTEGER),
       OnlClssStartDate = CAST(:OnlClssStartDate AS INTEGER),
       OnlClssStopDate = CAST(:OnlClssStopDate AS INTEGER)
 WHERE OnlClssId = CAST(:OnlClssId AS INTEGER);
DELETE FROM OnlineClassParts WHERE OnlClssId = CAST(:OnlClssId AS INTEGER);
WITH RECURSIVE pairs(item, rest) AS (
  SELECT NULL, :OnlClssCrsAndClassLists || '|'
  UNION ALL
  SELECT substr(rest, 1, instr(rest, '|') - 1), substr(rest, instr(rest, '|') + 1)
    FROM pairs WHERE rest <> ''
)
INSERT INTO OnlineClassParts (OnlClssId, OnlClssClassId, CrsId)
  SELECT CAST(:OnlClssId AS INTEGER),
         CAST(substr(item, 1, instr(item, ':') - 1) AS INTEGER),
         CAST(substr(item, instr(item, ':') + 1) AS INTEGER)
    FROM pairs WHERE item IS NOT NULL AND item <> '';
SELECT kelvo_fail('a course that its class does not have')
 WHERE EXISTS (SELECT 1 FROM OnlineClassParts p
                WHERE p.OnlClssId = CAST(:OnlClssId AS INTEGER)
                  AND NOT EXISTS (SELECT 1 FROM Courses c
                                   WHERE c.CrsId = p.CrsId AND c.CrsClassId = p.OnlClssClassId))
    OR NOT EXISTS (SELECT 1 FROM OnlineClassParts WHERE OnlClssId = CAST(:OnlClssId AS INTEGER));
SELECT kelvo_fail('a teacher or a class of another school')
 WHERE CAST(:OnlClssId AS INTEGER) IN (SELECT OnlClssId FROM OnlineClassesAcrossSchools);
SELECT 'تغییرات با موفقیت ثبت شد' AS Msg, 1 AS ToastFlag, 1 AS InsertFlag;
