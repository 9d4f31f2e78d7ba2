-- A classmate for the student's "friends" segment of the contact list.
INSERT INTO Logins (UserName, PassHash) VALUES ('3333333333', kelvo_password('student3'));
INSERT INTO Users (UserId, UserName, UserRol, UserSchlId, UserSname, UserLname, UserPic,
                   UserRgstFlag, UserLoginCount) VALUES
  (1011, '3333333333', 3, 1, 'مهدی', 'صادقی', 'm1.png', 1, 4);
INSERT INTO Students (StdId, StdUserId, StdClassId, StdParentId, StdFathername) VALUES
  (5003, 1011, 101, NULL, 'محمد');
