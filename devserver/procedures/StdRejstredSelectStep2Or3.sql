-- The father's (step 2) or the mother's (step 3) data of a pre-registration.
SELECT CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrFName ELSE StdRgsMthrFName END AS FirstName,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN '' ELSE StdRgsMthrLName END AS LastName,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrNCode ELSE StdRgsMthrNCode END AS NCode,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrBime ELSE StdRgsMthrBime END AS Bime,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrEduDgr ELSE StdRgsMthrEduDgr END AS EduDgr,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrJob ELSE StdRgsMthrJob END AS job,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrJobAddr ELSE StdRgsMthrJobAddr END AS JobAddr,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrJobTell ELSE StdRgsMthrJobTell END AS JobTell,
       CASE WHEN CAST(:Step AS INTEGER) = 2 THEN StdRgsFthrMobTell ELSE StdRgsMthrMobTell END AS MobTell
  FROM PreRegistrations
 WHERE StdRgsId = :StdRgsId AND ParentUserId = :ParentUserId;
