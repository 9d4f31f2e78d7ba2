-- A conversation opened: every message between the two, oldest first. What
-- the account received is read now and never comes again as new. unread is
-- the count the list showed; the history is whole whatever it says.
SELECT kelvo_fail('no unread count') WHERE :unread IS NULL;
UPDATE Messages SET MsgStatuse = 1, MsgPoll = MAX(MsgPoll, 1)
 WHERE MsgReceiverId = :CurentID AND MsgSenderId = :ContactID;
SELECT MsgId, MsgReceiverId, MsgType, MsgText, MsgFileLink, MsgStatuse, MsgDate, MsgTime
  FROM Messages
 WHERE (MsgSenderId = :CurentID AND MsgReceiverId = :ContactID)
    OR (MsgSenderId = :ContactID AND MsgReceiverId = :CurentID)
 ORDER BY MsgId;
