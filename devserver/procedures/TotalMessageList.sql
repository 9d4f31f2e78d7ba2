-- The account's conversations, newest first, with the count of messages the
-- account has not read yet.
SELECT u.UserId, u.UserSname, u.UserLname, u.UserPic,
       CAST((SELECT COUNT(*) FROM Messages r
              WHERE r.MsgSenderId = u.UserId AND r.MsgReceiverId = :ID AND r.MsgStatuse = 0)
            AS TEXT) AS unread
  FROM Users u
  JOIN (SELECT CASE WHEN MsgSenderId = :ID THEN MsgReceiverId ELSE MsgSenderId END AS Contact,
               MAX(MsgId) AS LastId
          FROM Messages
         WHERE MsgSenderId = :ID OR MsgReceiverId = :ID
         GROUP BY Contact) c ON c.Contact = u.UserId
 ORDER BY c.LastId DESC;
