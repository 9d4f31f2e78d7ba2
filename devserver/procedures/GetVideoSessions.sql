-- The sessions of one video course, in their order.
SELECT Id, Title, Session, Chapter, ReviewCount, Rate, Description
  FROM VideoSessions
 WHERE VideoCourseId = CAST(:VideoCourseId AS INTEGER)
 ORDER BY Session, Id;
