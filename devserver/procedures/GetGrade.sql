-- One student's grades between two dates, of one course or (-1) of all: the
-- student's own (Rool 3 with ID the student), a parent's child (Rool 2), or
-- the student StudentUserId that a teacher or manager opened.
SELECT g.GrdId, g.GrdValue, g.GrdType, t.GradTypeName, g.GrdRegDate, c.CrsName
  FROM Grades g
  JOIN GradeTypes t ON t.GradTypeId = g.GrdType
  JOIN Courses c ON c.CrsId = g.GrdCrsId
 WHERE g.GrdStdUserId = CASE CAST(:Rool AS INTEGER)
                          WHEN 2 THEN (SELECT StdUserId FROM Students
                                        WHERE StdUserId = :StudentUserId AND StdParentId = :ID)
                          ELSE :ID END
   AND (CAST(:Course AS INTEGER) = -1 OR g.GrdCrsId = CAST(:Course AS INTEGER))
   AND g.GrdRegDate BETWEEN CAST(:StartTim AS INTEGER) AND CAST(:EndTime AS INTEGER)
 ORDER BY g.GrdRegDate DESC, g.GrdId DESC;
