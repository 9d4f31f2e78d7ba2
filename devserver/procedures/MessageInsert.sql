-- Stores one message (a text piece or a file already on the file server) and
-- answers with its id, date and time. Only a contact of the sender's school
-- can receive it.
SELECT kelvo_fail('no such receiver')
 WHERE NOT EXISTS (SELECT 1 FROM Users r JOIN Users s ON s.UserSchlId = r.UserSchlId
                    WHERE r.UserId = :MsgReceiverId AND s.UserId = :MsgSenderId
                      AND r.UserId <> s.UserId);
SELECT kelvo_fail('empty message')
 WHERE (CAST(:MsgType AS INTEGER) = 0 AND length(trim(:MsgText, ' ' || char(9, 10, 11, 12, 13))) = 0)
    OR (CAST(:MsgType AS INTEGER) = 1 AND length(:MsgFileLink) = 0)
    OR CAST(:MsgType AS INTEGER) NOT IN (0, 1);
INSERT INTO Messages (MsgSenderId, MsgReceiverId, MsgType, MsgText, MsgFileLink)
  VALUES (:MsgSenderId, :MsgReceiverId, CAST(:MsgType AS INTEGER),
          CASE WHEN CAST(:MsgType AS INTEGER) = 0 THEN :MsgText ELSE '' END, :MsgFileLink);
SELECT '' AS Msg, 0 AS ToastFlag, 1 AS ExecFuncFlag, MsgId, MsgDate, MsgTime
  FROM Messages WHERE MsgId = last_insert_rowid();
