-- One student's answer to one homework.
SELECT HmwAnswId, HmwAnswTextAnswer, HmwAnswFile, HmwAnswDate
  FROM HomeworkAnswers
 WHERE HmwAnswHomerkId = :HmwrkId AND HmwAnswStdId = :StdUserId;
