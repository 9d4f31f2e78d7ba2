-- A parent's children, in account order.
SELECT s.StdUserId, u.UserSname AS stdSname, u.UserLname AS stdLname, s.StdId, u.UserPic
  FROM Students s
  JOIN Users u ON u.UserId = s.StdUserId
 WHERE s.StdParentId = :ParentUserId
 ORDER BY s.StdUserId;
