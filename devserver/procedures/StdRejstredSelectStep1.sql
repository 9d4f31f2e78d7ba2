-- One row per grade that can be applied for, each with the saved student data
-- (a child not yet registered starts from its account's name). The saved
-- data come only with the child the pre-registration is for.
SELECT l.ClassLev, l.Classlevel,
       COALESCE(r.StdRgsFName, u.UserSname, '') AS StdRgsFName,
       COALESCE(r.StdRgsLName, u.UserLname, '') AS StdRgsLName,
       COALESCE(r.StdRgsNCode, '') AS StdRgsNCode,
       COALESCE(r.StdRgsBloodType, '') AS StdRgsBloodType,
       COALESCE(r.StdRgsPreSchlName, '') AS StdRgsPreSchlName,
       COALESCE(r.StdRgsAddrs, '') AS StdRgsAddrs,
       COALESCE(r.StdRgsHomeTell, '') AS StdRgsHomeTell,
       COALESCE(r.StdRgsSerialNmbr, '') AS StdRgsSerialNmbr,
       COALESCE(r.StdRgsLevel, '') AS StdRgsLevel,
       COALESCE(r.StdRgsBrthDate, '') AS StdRgsBrthDate
  FROM EnrolLevels l
  LEFT JOIN PreRegistrations r ON r.StdRgsId = :StdRgsId
                              AND r.StdRgsStdId = CAST(:StdId AS INTEGER)
  LEFT JOIN Students s ON s.StdId = :StdId AND CAST(:Flag AS INTEGER) <> 3
  LEFT JOIN Users u ON u.UserId = s.StdUserId
 ORDER BY l.ClassLev;
