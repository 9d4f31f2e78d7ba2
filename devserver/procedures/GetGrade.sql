-- One student's grades between two dates, of one course or (-1) of all: the
-- student's own (Rool 3 with ID the student; staff ask so for the student
-- they opened) or a parent's child (Rool 2). A role the account ID does not
-- have reads nothing. GrdClassAvg: the average of the class's marks of the
-- same course, type and day, where classmates were graded beside the
-- student; null where the student was graded alone.
SELECT g.GrdId, g.GrdValue, g.GrdType, t.GradTypeName, g.GrdRegDate, c.CrsName,
       (SELECT CASE WHEN COUNT(*) > 1 THEN ROUND(AVG(o.GrdValue), 2) END
          FROM Grades o
         WHERE o.GrdClassId = g.GrdClassId AND o.GrdCrsId = g.GrdCrsId
           AND o.GrdType = g.GrdType AND o.GrdRegDate = g.GrdRegDate) AS GrdClassAvg
  FROM Grades g
  JOIN GradeTypes t ON t.GradTypeId = g.GrdType
  JOIN Courses c ON c.CrsId = g.GrdCrsId
 WHERE EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:ID AS INTEGER) AND Rool = CAST(:Rool AS INTEGER))
   AND g.GrdStdUserId = CASE CAST(:Rool AS INTEGER)
                          WHEN 2 THEN (SELECT StdUserId FROM Students
                                        WHERE StdUserId = :StudentUserId AND StdParentId = :ID)
                          ELSE :ID END
   AND (CAST(:Course AS INTEGER) = -1 OR g.GrdCrsId = CAST(:Course AS INTEGER))
   AND g.GrdRegDate BETWEEN CAST(:StartTim AS INTEGER) AND CAST(:EndTime AS INTEGER)
 ORDER BY g.GrdRegDate DESC, g.GrdId DESC;
