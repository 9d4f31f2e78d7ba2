-- A new online class. OnlClssCrsAndClassLists is "class:course|class:course"
-- as the form sends it; every pair must be a course of that class, and the
-- classes and the teacher of the school.
SELECT kelvo_fail('no title') WHERE trim(:OnlClssTitle) = '';
SELECT kelvo_fail('no weekday') WHERE CAST(:OnlClssStartDay AS INTEGER) NOT BETWEEN 1 AND 7;
INSERT INTO OnlineClasses (OnlClssSchlId, OnlClssTitle, OnlClssStartDay, OnlClssStartTime,
                           OnlClssDuration, OnlClssStartDate, OnlClssStopDate, OnlClssTeacherId)
VALUES (CAST(:OnlClssSchlId AS INTEGER), :OnlClssTitle, CAST(:OnlClssStartDay AS INTEGER),
        CAST(:OnlClssStartTime AS INTEGER), CAST(:OnlClssDuration AS INTEGER),
        CAST(:OnlClssStartDate AS INTEGER), CAST(:OnlClssStopDate AS INTEGER),
        CAST(:OnlClssTeacherId AS INTEGER));
DROP TABLE IF EXISTS temp.NewClassId;
CREATE TEMP TABLE NewClassId AS SELECT last_insert_rowid() AS Id;
WITH RECURSIVE pairs(item, rest) AS (
  SELECT NULL, :OnlClssCrsAndClassLists || '|'
  UNION ALL
  SELECT substr(rest, 1, instr(rest, '|') - 1), substr(rest, instr(rest, '|') + 1)
    FROM pairs WHERE rest <> ''
)
INSERT INTO OnlineClassParts (OnlClssId, OnlClssClassId, CrsId)
  SELECT (SELECT Id FROM NewClassId),
         CAST(substr(item, 1, instr(item, ':') - 1) AS INTEGER),
         CAST(substr(item, instr(item, ':') + 1) AS INTEGER)
    FROM pairs WHERE item IS NOT NULL AND item <> '';
SELECT kelvo_fail('a course that its class does not have')
 WHERE EXISTS (SELECT 1 FROM OnlineClassParts p
                WHERE p.OnlClssId = (SELECT Id FROM NewClassId)
                  AND NOT EXISTS (SELECT 1 FROM Courses c
                                   WHERE c.CrsId = p.CrsId AND c.CrsClassId = p.OnlClssClassId))
    OR NOT EXISTS (SELECT 1 FROM OnlineClassParts WHERE OnlClssId = (SELECT Id FROM NewClassId));
SELECT kelvo_fail('a teacher or a class of another school')
 WHERE (SELECT Id FROM NewClassId) IN (SELECT OnlClssId FROM OnlineClassesAcrossSchools);
DROP TABLE NewClassId;
SELECT 'کلاس آنلاین با موفقیت ثبت شد' AS Msg, 1 AS ToastFlag, 1 AS InsertFlag;
