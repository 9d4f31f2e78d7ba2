-- Records the mobile number of every account of the person behind :UserId.

UPDATE Users SET UserPhoneNumber = :UserPhoneNumber
 WHERE UserName = (SELECT UserName FROM Users WHERE UserId = CAST(:UserId AS INTEGER))
   AND length(:UserPhoneNumber) = 11 AND substr(:UserPhoneNumber, 1, 2) = '09'
   AND :UserPhoneNumber NOT GLOB '*[^0-9]*';

SELECT CASE WHEN changes() > 0 THEN 'شماره تلفن همراه ثبت شد.'
            ELSE 'شماره تلفن همراه وارد شده معتبر نیست.' END AS Msg,
       1 AS ToastFlag,
       CASE WHEN changes() > 0 THEN 1 ELSE 0 END AS ExecFlag;
