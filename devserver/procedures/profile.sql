-- The profile of account :id, one row; the school columns answer for the
-- role :Rool (the client reads those of its role). No row for an unknown
-- account.

SELECT COALESCE(p.AddrTelNumber1, '') AS AddrTelNumber1,
       COALESCE(p.AddrMobNumber, u.UserPhoneNumber) AS AddrMobNumber,
       COALESCE(p.AddrCity, '') AS AddrCity,
       COALESCE(p.AddrStreet1, '') AS AddrStreet1,
       COALESCE(p.Addrstreet2, '') AS Addrstreet2,
       COALESCE(p.AddrAlley, '') AS AddrAlley,
       COALESCE(p.AddrHouseNumber, '') AS AddrHouseNumber,
       COALESCE(p.AddrFloor, '') AS AddrFloor,
       COALESCE(p.TeachField, '') AS TeachField,
       COALESCE(p.TeachPcode, '') AS TeachPcode,
       COALESCE(s.StdFathername, '') AS StdFathername,
       COALESCE(c.ClassName, '') AS ClassName,
       COALESCE(p.EmpNCode, '') AS EmpNCode
  FROM Users u
  LEFT JOIN Profiles p ON p.UserId = u.UserId
  LEFT JOIN Students s ON s.StdUserId = u.UserId
  LEFT JOIN Classes c ON c.ClassId = s.StdClassId
 WHERE u.UserId = :id AND EXISTS (SELECT 1 FROM AccountRoles WHERE UserId = CAST(:id AS INTEGER) AND Rool = CAST(:Rool AS INTEGER));
