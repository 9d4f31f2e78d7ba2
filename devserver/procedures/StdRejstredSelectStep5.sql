-- The payment receipt of a pre-registration.
SELECT StdRgsFishDate AS FishDate, StdRgsFishNum, StdRgsFishUrl
  FROM PreRegistrations
 WHERE StdRgsId = :StdRgsId AND StdRgsSchlId = :SchlId;
