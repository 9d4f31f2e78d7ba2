-- Saves the profile of account :Id: the names on the account, the father's
-- name of a student (role :Rool 3), the rest in Profiles. The client sends
-- "-", "0" or a blank for what the user left empty; they are kept as sent.

SELECT kelvo_fail('no such account') WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserId = :Id);
SELECT kelvo_fail('not a role of this account')
 WHERE NOT EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:Id AS INTEGER) AND Rool = CAST(:Rool AS INTEGER));
SELECT kelvo_fail('a name is needed') WHERE trim(:Fname) = '' OR trim(:Lname) = '';

UPDATE Users SET UserSname = :Fname, UserLname = :Lname WHERE UserId = :Id;

UPDATE Students SET StdFathername = :Fathername WHERE StdUserId = :Id AND CAST(:Rool AS INTEGER) = 3;

INSERT INTO Profiles (UserId) SELECT :Id WHERE NOT EXISTS (SELECT 1 FROM Profiles WHERE UserId = :Id);

UPDATE Profiles
   SET AddrCity = :AddrCity, AddrStreet1 = :AddrStreet1, Addrstreet2 = :Addrstreet2,
       AddrAlley = :AddrAlley, AddrFloor = :AddrFloor, AddrHouseNumber = :AddrHouseNumber,
       AddrTelNumber1 = :AddrTelNumber, AddrMobNumber = :AddrMobNumber,
       TeachField = CASE WHEN CAST(:Rool AS INTEGER) = 1 THEN :TeachField ELSE TeachField END,
       TeachPcode = CASE WHEN CAST(:Rool AS INTEGER) = 1 THEN :TeacherPcode ELSE TeachPcode END,
       EmpNCode = CASE WHEN CAST(:Rool AS INTEGER) = 4 THEN :EmpNCode ELSE EmpNCode END
 WHERE UserId = :Id;
