-- The students of the classes taking part in an online class; OnlClssDndUsrId
-- is set for those barred from it.
SELECT u.UserId, p.OnlClssId, u.UserSname, u.UserLname, d.OnlClssDndUsrId
  FROM OnlineClassParts p
  JOIN Students s ON s.StdClassId = p.OnlClssClassId
  JOIN Users u ON u.UserId = s.StdUserId
  LEFT JOIN OnlineClassDeniedUsers d ON d.OnlClssId = p.OnlClssId AND d.UserId = u.UserId
 WHERE p.OnlClssId = CAST(:OnlClssID AS INTEGER)
 ORDER BY u.UserLname, u.UserSname, u.UserId;
