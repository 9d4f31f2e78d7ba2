-- Grades of earlier months of the school year, so that the year charts of
-- the demo students have lines: Sara (1003) and Mahdi (1011) of class 101
-- share assessments (the class's average is theirs), Sara's sister (1004) of
-- class 102 with Mohammad (1021), and Nazanin (1012) of the primary class 103
-- with descriptive levels. A few marks have no classmate's beside them.

-- The class's average of an assessment (GetGrade) finds its classmates' marks
-- by this index, also in a school of real size.
CREATE INDEX GradesOfAnAssessment ON Grades (GrdClassId, GrdCrsId, GrdType, GrdRegDate);
INSERT INTO Grades (GrdStdUserId, GrdTeacherId, GrdCrsId, GrdClassId, GrdType, GrdValue,
                    GrdRegDate) VALUES
  (1003, 1001, 201, 101, 14, 16, kelvo_shamsi_today(-75)),
  (1011, 1001, 201, 101, 14, 14, kelvo_shamsi_today(-75)),
  (1003, 1001, 202, 101, 14, 15.5, kelvo_shamsi_today(-70)),
  (1011, 1001, 202, 101, 14, 17.5, kelvo_shamsi_today(-70)),
  (1003, 1008, 206, 101, 14, 19, kelvo_shamsi_today(-55)),
  (1003, 1001, 201, 101, 2, 80, kelvo_shamsi_today(-48)),
  (1011, 1001, 201, 101, 2, 90, kelvo_shamsi_today(-48)),
  (1003, 1001, 202, 101, 1, 75, kelvo_shamsi_today(-40)),
  (1011, 1001, 202, 101, 1, 60, kelvo_shamsi_today(-40)),
  (1003, 1008, 206, 101, 14, 18, kelvo_shamsi_today(-30)),
  (1011, 1008, 206, 101, 14, 16, kelvo_shamsi_today(-30)),
  (1004, 1001, 203, 102, 14, 15, kelvo_shamsi_today(-66)),
  (1021, 1001, 203, 102, 14, 13, kelvo_shamsi_today(-66)),
  (1004, 1008, 204, 102, 14, 17.5, kelvo_shamsi_today(-52)),
  (1021, 1008, 204, 102, 14, 18.5, kelvo_shamsi_today(-52)),
  (1004, 1001, 203, 102, 2, 82, kelvo_shamsi_today(-35)),
  (1021, 1001, 203, 102, 2, 70, kelvo_shamsi_today(-35)),
  (1012, 1008, 205, 103, 1, 3, kelvo_shamsi_today(-60)),
  (1012, 1008, 205, 103, 1, 2, kelvo_shamsi_today(-38));
