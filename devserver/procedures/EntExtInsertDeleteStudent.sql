-- Records students present on a day (Paflag not 0) or takes that back (0):
-- one student (ClassId -1) or every student of a class (stdid 0).
SELECT kelvo_fail('not a date') WHERE CAST(:Date AS INTEGER) < 13000101;
DELETE FROM EntryRecords
 WHERE CAST(:Paflag AS INTEGER) = 0 AND EnxDate = CAST(:Date AS INTEGER)
   AND (StdId = CAST(:stdid AS INTEGER)
        OR StdId IN (SELECT StdId FROM Students WHERE StdClassId = CAST(:ClassId AS INTEGER)));
INSERT OR IGNORE INTO EntryRecords (StdId, EnxDate)
SELECT StdId, CAST(:Date AS INTEGER) FROM Students
 WHERE CAST(:Paflag AS INTEGER) <> 0
   AND (StdId = CAST(:stdid AS INTEGER) OR StdClassId = CAST(:ClassId AS INTEGER));
