-- The demo people. Passwords are given in clear only here and stored salted
-- and hashed; the README lists them.

CREATE TEMP TABLE DemoLogins (UserName TEXT PRIMARY KEY, Password TEXT NOT NULL);
INSERT INTO DemoLogins (UserName, Password) VALUES
  ('1111111111', 'teacher1'),
  ('2222222222', 'parent1'),
  ('3333333331', 'student1'),
  ('3333333332', 'student2'),
  ('4444444444', 'manager1'),
  ('6666666666', 'deputy1'),
  ('5555555555', 'driver1'),
  ('7777777777', 'twoschools1'),
  ('8888888888', 'newuser1');
INSERT INTO Logins (UserName, PassHash)
  SELECT UserName, kelvo_password(Password) FROM DemoLogins;
DROP TABLE DemoLogins;

INSERT INTO Users (UserId, UserName, UserRol, UserSchlId, UserSname, UserLname, UserPic,
                   UserRgstFlag, UserLoginCount) VALUES
  (1001, '1111111111', 1, 1, 'مریم', 'احمدی', 'u1001.png', 1, 42),
  (1002, '2222222222', 2, 1, 'علی', 'رضایی', 'u1002.png', 1, 17),
  (1003, '3333333331', 3, 1, 'سارا', 'رضایی', 'u1003.png', 1, 30),
  (1004, '3333333332', 3, 1, 'امیر', 'رضایی', 'u1004.png', 1, 12),
  (1005, '4444444444', 4, 1, 'حسین', 'کریمی', 'u1005.png', 1, 55),
  (1006, '6666666666', 6, 1, 'زهرا', 'موسوی', 'u1006.png', 1, 8),
  (1007, '5555555555', 5, 1, 'رضا', 'جعفری', 'u1007.png', 1, 5),
  (1008, '7777777777', 1, 1, 'نرگس', 'حسینی', 'u1008.png', 1, 20),
  (1009, '7777777777', 4, 3, 'نرگس', 'حسینی', 'u1008.png', 1, 3),
  (1010, '8888888888', 1, 2, 'کاوه', 'نوری', 'm1.png', 0, 0);

UPDATE Badges SET BgHomework = 2, BgMessage = 3, BgNews = 1 WHERE UserId = 1001;
UPDATE Badges SET BgGrade = 1, BgNews = 2, BgFinance = 1 WHERE UserId = 1002;
UPDATE Badges SET BgHomework = 1, BgTest = 1, BgMessage = 1 WHERE UserId = 1003;
UPDATE Badges SET BgSurvey = 1 WHERE UserId = 1005;

INSERT INTO Courses (CrsId, CrsClassId, CrsTeacherId, CrsName) VALUES
  (201, 101, 1001, 'ریاضی'),
  (202, 101, 1001, 'علوم تجربی'),
  (203, 102, 1001, 'ریاضی'),
  (204, 102, 1008, 'ادبیات فارسی'),
  (205, 103, 1008, 'زبان انگلیسی'),
  (206, 101, 1008, 'ادبیات فارسی'),
  (401, 301, 1009, 'علوم');

-- The parent's two children, in two classes.
INSERT INTO Students (StdId, StdUserId, StdClassId, StdParentId, StdFathername) VALUES
  (5001, 1003, 101, 1002, 'علی'),
  (5002, 1004, 102, 1002, 'علی');
