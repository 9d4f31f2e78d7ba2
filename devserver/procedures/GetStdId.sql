-- A student account's own student id.
SELECT StdId FROM Students WHERE StdUserId = :UserId;
