-- The profile tab: each account's address and phones, a teacher's field and
-- personnel code, a manager's employee code, and the identity tags.

CREATE TABLE Profiles (
  UserId INTEGER PRIMARY KEY REFERENCES Users (UserId),
  AddrTelNumber1 TEXT NOT NULL DEFAULT '',
  AddrMobNumber TEXT NOT NULL DEFAULT '',
  AddrCity TEXT NOT NULL DEFAULT '',
  AddrStreet1 TEXT NOT NULL DEFAULT '',
  Addrstreet2 TEXT NOT NULL DEFAULT '',
  AddrAlley TEXT NOT NULL DEFAULT '',
  AddrHouseNumber TEXT NOT NULL DEFAULT '',
  AddrFloor TEXT NOT NULL DEFAULT '',
  TeachField TEXT NOT NULL DEFAULT '',
  TeachPcode TEXT NOT NULL DEFAULT '',
  EmpNCode TEXT NOT NULL DEFAULT ''
);

INSERT INTO Profiles (UserId, AddrTelNumber1, AddrMobNumber, AddrCity, AddrStreet1, Addrstreet2,
                      AddrAlley, AddrHouseNumber, AddrFloor, TeachField, TeachPcode, EmpNCode) VALUES
  (1001, '02144556677', '09120000001', 'تهران', 'ولیعصر', 'بزرگمهر', 'نسترن', '12', '2',
   'ریاضی محض', '770011', ''),
  (1002, '02133221100', '09120000002', 'تهران', 'انقلاب', 'فلسطین', 'یاس', '7', '1', '', '', ''),
  (1003, '02133221100', '09120000002', 'تهران', 'انقلاب', 'فلسطین', 'یاس', '7', '1', '', '', ''),
  (1004, '02133221100', '09120000002', 'تهران', 'انقلاب', 'فلسطین', 'یاس', '7', '1', '', '', ''),
  (1005, '02188990011', '09120000005', 'تهران', 'شریعتی', 'دولت', 'لاله', '30', '4', '', '',
   '0012345678'),
  (1006, '', '09120000006', 'کرج', 'طالقانی', '', '', '5', '0', '', '', '0098765432'),
  (1008, '', '09120000008', 'اصفهان', 'چهارباغ', '', 'گلستان', '9', '3', 'ادبیات فارسی',
   '770022', ''),
  (1009, '', '09120000008', 'اصفهان', 'چهارباغ', '', 'گلستان', '9', '3', '', '', '0087654321');

-- A teacher's own tag; a student's is the gate tag of the attendance records
-- (GateTags).
CREATE TABLE TeacherTags (
  UserId INTEGER PRIMARY KEY REFERENCES Users (UserId),
  TeachTagId INTEGER NOT NULL
);
INSERT INTO TeacherTags (UserId, TeachTagId) VALUES (1001, 990001);
