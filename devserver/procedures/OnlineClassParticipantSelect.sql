-- Who entered an online class on one date, first comer first.
SELECT u.UserId, u.UserPic, u.UserSname, u.UserLname, p.OnlClssPrtcpntLoginTime
  FROM OnlineClassParticipants p JOIN Users u ON u.UserId = p.UserId
 WHERE p.OnlClssPrtcpntOnClssId = CAST(:OnlClssID AS INTEGER)
   AND p.OnlClssPrtcpntLoginDate = CAST(:Date AS INTEGER)
 ORDER BY p.OnlClssPrtcpntLoginTime, u.UserId;
