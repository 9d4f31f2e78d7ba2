-- The open conversation's messages that arrived since the last look, oldest
-- first, each handed out once: they are marked with this poll's number and
-- read.
UPDATE MessagePolls SET N = N + 1 WHERE Id = 1;
UPDATE Messages SET MsgPoll = (SELECT N FROM MessagePolls WHERE Id = 1), MsgStatuse = 1
 WHERE MsgReceiverId = :CurentID AND MsgSenderId = :ContactID AND MsgPoll = 0;
SELECT MsgId, MsgReceiverId, MsgType, MsgText, MsgFileLink, MsgStatuse, MsgDate, MsgTime
  FROM Messages
 WHERE MsgReceiverId = :CurentID AND MsgSenderId = :ContactID
   AND MsgPoll = (SELECT N FROM MessagePolls WHERE Id = 1)
 ORDER BY MsgId;
