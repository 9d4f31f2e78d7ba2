-- The payment receipt of a pre-registration, with the child it is for.
SELECT StdRgsFishDate AS FishDate, StdRgsFishNum, StdRgsFishUrl
  FROM PreRegistrations
 WHERE StdRgsId = :StdRgsId AND StdRgsSchlId = :SchlId
   AND StdRgsStdId = CAST(:StdId AS INTEGER);
