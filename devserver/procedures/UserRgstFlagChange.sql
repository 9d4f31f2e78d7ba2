-- Approves ("1") or withdraws ("0") a self-registered account of a school.

UPDATE Users
   SET UserRgstFlag = CASE WHEN :RgstFlag = '1' THEN 1 ELSE 0 END
 WHERE UserId = CAST(:UserId AS INTEGER) AND UserSelfRgst AND UserSchlId <> 2
   AND :RgstFlag IN ('0', '1');

SELECT CASE WHEN changes() = 0 THEN 'تغییر انجام نشد.'
            WHEN :RgstFlag = '1' THEN 'کاربر تایید شد.'
            ELSE 'تایید کاربر لغو شد.' END AS Msg,
       1 AS ToastFlag,
       CASE WHEN changes() > 0 THEN 1 ELSE 0 END AS ExecFlag;
