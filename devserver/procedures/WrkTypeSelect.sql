-- The school months a manager may make workbooks for.
SELECT WrkTypeId, WrkTypeName FROM WorkbookMonths ORDER BY WrkTypeId;
