-- A child's payments in a year, newest first.
SELECT FinPaymentType, FinLocalDate, FinAmount, FinChBkDeadLineDate, FinChBkBankName,
       FinChBkStatus
  FROM FinancePayments
 WHERE FinStdUserId = :UserID AND FinSchlId = :SchlID AND FinYear = :FinYear
 ORDER BY FinLocalDate DESC, FinPayId DESC;
