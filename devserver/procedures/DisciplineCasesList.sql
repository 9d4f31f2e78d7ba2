-- The school's discipline cases.
SELECT DscpCId, DscpCTitle, DscpCNgtvGrade
  FROM DisciplineCases
 WHERE DscpCSchlId = CAST(:ID AS INTEGER)
 ORDER BY DscpCId;
