-- A child's fees in a year, with what is paid and what is still due.
SELECT u.UserSname, u.UserLname, f.FinPaymentKindName, f.FinAmount, f.FinPaid AS pardakht,
       f.FinAmount - f.FinPaid - CAST(COALESCE(NULLIF(trim(f.takfif), ''), '0') AS INTEGER)
         AS Bedehi,
       f.takfif
  FROM FinanceFees f
  JOIN Users u ON u.UserId = f.FinStdUserId
 WHERE f.FinStdUserId = :UserID AND f.FinSchlId = :SchlID AND f.FinYear = :FinYear
 ORDER BY f.FinId;
