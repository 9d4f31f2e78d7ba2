-- The homework of one course of a class with its teacher's name, for staff.
SELECT h.HomerkId, h.HomwrkTopic, h.HomwrkText, h.HomwrkDate, h.HomwrkFileLink,
       u.UserSname, u.UserLname
  FROM Homework h JOIN Users u ON u.UserId = h.HomwrkTeachId
 WHERE h.HomwrkClassId = :Class AND h.HomwrkCrsId = :Crs
 ORDER BY h.HomwrkDate DESC, h.HomerkId DESC;
