-- Deletes a message that the account sent to MsgReceiverId and answers
-- whether there was one.
DELETE FROM Messages WHERE MsgId = :MsgId AND MsgReceiverId = :MsgReceiverId;
SELECT 1 AS ToastFlag,
       CASE WHEN changes() > 0 THEN 'پیام حذف شد' ELSE 'پیام پیدا نشد' END AS Msg,
       changes() > 0 AS DeletedFlag;
