-- Deletes the class's workbooks of one month.
DELETE FROM WorkbookMarks
 WHERE WrkId IN (SELECT WrkId FROM Workbooks
                  WHERE WrkClassId = CAST(:ClassId AS INTEGER) AND WrkType = CAST(:WType AS INTEGER));
DELETE FROM Workbooks
 WHERE WrkClassId = CAST(:ClassId AS INTEGER) AND WrkType = CAST(:WType AS INTEGER);
