-- The demo school's tables. Later screens add their own tables in seed files
-- that sort after this one. Columns keep the names the client reads, so a
-- procedure can mostly select them as they are.

-- One row: the newest client the service offers.
CREATE TABLE ServerSettings (
  Id INTEGER PRIMARY KEY CHECK (Id = 1),
  WinAppVersion INTEGER NOT NULL,
  WinAppLink TEXT NOT NULL,
  WinForceDownloadFlag BOOLEAN NOT NULL
);

-- schlPermision is the bit set of enabled sections; SchlId 2 is the service's
-- own school for people who have not joined one yet.
CREATE TABLE Schools (
  SchlId INTEGER PRIMARY KEY,
  schlName TEXT NOT NULL,
  schlPermision INTEGER NOT NULL,
  schlLogoLink TEXT NOT NULL DEFAULT 'school.png',
  SchlCode TEXT UNIQUE
);

-- A person signs in once and gets every account that shares the user name.
-- PassHash is "sha256$salt$digest" made by kelvo_password().
CREATE TABLE Logins (
  UserName TEXT PRIMARY KEY,
  PassHash TEXT NOT NULL
);

-- One account: a role in a school.
CREATE TABLE Users (
  UserId INTEGER PRIMARY KEY,
  UserName TEXT NOT NULL REFERENCES Logins (UserName),
  UserRol INTEGER NOT NULL CHECK (UserRol BETWEEN 1 AND 6),
  UserSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  UserSname TEXT NOT NULL,
  UserLname TEXT NOT NULL,
  UserPic TEXT NOT NULL DEFAULT 'm1.png',
  UserRgstFlag BOOLEAN NOT NULL DEFAULT 1,
  UserLoginCount INTEGER NOT NULL DEFAULT 0,
  UserLastDevice TEXT,
  UserLastAppVersion TEXT
);
CREATE INDEX UsersByUserName ON Users (UserName);

-- Unseen items per section; the column names are the badge ids of the page.
CREATE TABLE Badges (
  UserId INTEGER PRIMARY KEY REFERENCES Users (UserId),
  BgOnlineClass INTEGER NOT NULL DEFAULT 0,
  BgEntEx INTEGER NOT NULL DEFAULT 0,
  BgService INTEGER NOT NULL DEFAULT 0,
  BgGrade INTEGER NOT NULL DEFAULT 0,
  BgHomework INTEGER NOT NULL DEFAULT 0,
  BgTest INTEGER NOT NULL DEFAULT 0,
  BgWorkBook INTEGER NOT NULL DEFAULT 0,
  BgConsentLetter INTEGER NOT NULL DEFAULT 0,
  BgDecsipline INTEGER NOT NULL DEFAULT 0,
  BgFinance INTEGER NOT NULL DEFAULT 0,
  BgNews INTEGER NOT NULL DEFAULT 0,
  BgSurvey INTEGER NOT NULL DEFAULT 0,
  BgMessage INTEGER NOT NULL DEFAULT 0
);
-- Every account has its counters, however it was made.
CREATE TRIGGER UsersHaveBadges AFTER INSERT ON Users
BEGIN
  INSERT INTO Badges (UserId) VALUES (NEW.UserId);
END;

CREATE TABLE Classes (
  ClassId INTEGER PRIMARY KEY,
  ClassSchlId INTEGER NOT NULL REFERENCES Schools (SchlId),
  ClassName TEXT NOT NULL,
  Classlev INTEGER NOT NULL
);

-- A course is taught by one teacher in one class; it is also what ties a
-- teacher to the classes they see.
CREATE TABLE Courses (
  CrsId INTEGER PRIMARY KEY,
  CrsClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  CrsTeacherId INTEGER NOT NULL REFERENCES Users (UserId),
  CrsName TEXT NOT NULL
);

-- A student account's place in a class and its parent account.
CREATE TABLE Students (
  StdId INTEGER PRIMARY KEY,
  StdUserId INTEGER NOT NULL UNIQUE REFERENCES Users (UserId),
  StdClassId INTEGER NOT NULL REFERENCES Classes (ClassId),
  StdParentId INTEGER REFERENCES Users (UserId),
  StdFathername TEXT NOT NULL DEFAULT ''
);

-- Errors the clients caught and reported.
CREATE TABLE ErrorLog (
  ELId INTEGER PRIMARY KEY,
  ELUserId INTEGER NOT NULL DEFAULT 0,
  ELError TEXT NOT NULL,
  ELFuncName TEXT NOT NULL,
  ELVersion TEXT NOT NULL,
  ELDevice TEXT NOT NULL,
  ELTime TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now'))
);
