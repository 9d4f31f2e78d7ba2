-- Answers and results of the demo exams, and when each student started an
-- exam: the past fractions exam (7003) was taken by student 1003, whose
-- parent sees the result, and not by classmate 1011, who shows in the
-- teacher's result list as not having taken part.

-- The moment the server first handed a student an exam to take (Unix
-- seconds): the answering time runs from here, whatever the client's clock.
CREATE TABLE ExamStarts (
  ExsExmId INTEGER NOT NULL REFERENCES Exams (ExmId) ON DELETE CASCADE,
  ExsStdUserId INTEGER NOT NULL REFERENCES Users (UserId),
  ExsStartedAt INTEGER NOT NULL,
  PRIMARY KEY (ExsExmId, ExsStdUserId)
);

INSERT INTO ExamAnswers (EqaExamQstId, EqaStdUserId, EqaAnswer) VALUES
  (9006, 1003, 3),
  (9007, 1003, 2);

INSERT INTO ExamResults (ExrExmId, ExrStdUserId, StdMark, StdExmQuestionCount,
                         StdExmCorectCount, StdExmwrongCount) VALUES
  (7003, 1003, 10, 2, 1, 1);
