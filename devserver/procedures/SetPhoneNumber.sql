-- Records the mobile number of every account of the person behind :UserId,
-- when the person has none yet: the number is where recovery codes go, so a
-- request must not move it to a number of the caller's choosing.
CREATE TEMP TABLE IF NOT EXISTS PhoneKnown (Known INTEGER);
DELETE FROM PhoneKnown;
INSERT INTO PhoneKnown
SELECT EXISTS (SELECT 1 FROM Users o JOIN Users u ON u.UserName = o.UserName
                WHERE u.UserId = CAST(:UserId AS INTEGER)
                  AND COALESCE(o.UserPhoneNumber, '') <> '');
UPDATE Users SET UserPhoneNumber = :UserPhoneNumber
 WHERE UserName = (SELECT UserName FROM Users WHERE UserId = CAST(:UserId AS INTEGER))
   AND length(:UserPhoneNumber) = 11 AND substr(:UserPhoneNumber, 1, 2) = '09'
   AND :UserPhoneNumber NOT GLOB '*[^0-9]*'
   AND NOT (SELECT Known FROM PhoneKnown);
SELECT CASE WHEN changes() > 0 THEN 'شماره تلفن همراه ثبت شد.'
            WHEN (SELECT Known FROM PhoneKnown) THEN 'شماره تلفن همراه شما قبلا ثبت شده است.'
            ELSE 'شماره تلفن همراه وارد شده معتبر نیست.' END AS Msg,
       1 AS ToastFlag,
       CASE WHEN changes() > 0 THEN 1 ELSE 0 END AS ExecFlag;
