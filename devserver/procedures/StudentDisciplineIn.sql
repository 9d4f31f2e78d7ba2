-- Records a case for a student of the registrant's school, dated today; the
-- registrant is one of the school's staff.
SELECT kelvo_fail('not staff of this school')
 WHERE NOT EXISTS (SELECT 1 FROM SchoolStaff
                    WHERE UserId = CAST(:RegistrantUserId AS INTEGER)
                      AND SchlId = CAST(:SchlId AS INTEGER));
SELECT kelvo_fail('no such student')
 WHERE NOT EXISTS (SELECT 1 FROM Students s JOIN Classes c ON c.ClassId = s.StdClassId
                    WHERE s.StdId = CAST(:StdDscpStdId AS INTEGER)
                      AND c.ClassSchlId = CAST(:SchlId AS INTEGER));
SELECT kelvo_fail('no such case')
 WHERE NOT EXISTS (SELECT 1 FROM DisciplineCases
                    WHERE DscpCId = CAST(:StdDscpDscpCId AS INTEGER)
                      AND DscpCSchlId = CAST(:SchlId AS INTEGER));
INSERT INTO StudentDisciplines
  (StdDscpStdId, StdDscpDscpCId, StdDscpDate, StdDscpMovajah, StdDscpRgstUId, StdDscpSchlId)
VALUES (CAST(:StdDscpStdId AS INTEGER), CAST(:StdDscpDscpCId AS INTEGER), kelvo_shamsi_today(0), 0,
        CAST(:RegistrantUserId AS INTEGER), CAST(:SchlId AS INTEGER));
