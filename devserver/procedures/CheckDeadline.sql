-- Cheques of a parent's children that fall due from today to DeadlineDay days on.
SELECT p.FinAmount AS FinChBkAmount, p.FinChBkBankName, p.FinChBkDeadLineDate, u.UserSname
  FROM FinancePayments p
  JOIN Students s ON s.StdUserId = p.FinStdUserId
  JOIN Users u ON u.UserId = p.FinStdUserId
 WHERE s.StdParentId = :UserId AND p.FinPaymentType = 5
   AND p.FinChBkDeadLineDate BETWEEN kelvo_shamsi_today(0)
                                 AND kelvo_shamsi_today(CAST(:DeadlineDay AS INTEGER))
 ORDER BY p.FinChBkDeadLineDate, p.FinPayId;
