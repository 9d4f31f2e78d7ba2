-- The dates on which anybody entered an online class, oldest first.
SELECT DISTINCT OnlClssPrtcpntOnClssId, OnlClssPrtcpntLoginDate
  FROM OnlineClassParticipants
 WHERE OnlClssPrtcpntOnClssId = CAST(:OnlClssID AS INTEGER)
 ORDER BY OnlClssPrtcpntLoginDate;
