-- One-to-one messages. MsgStatuse 1 = the receiver has read it; MsgPoll is
-- the poll that handed a message to the receiver's open conversation (0: not
-- yet), so each new message reaches it once and in order.
CREATE TABLE Messages (
  MsgId INTEGER PRIMARY KEY,
  MsgSenderId INTEGER NOT NULL REFERENCES Users (UserId),
  MsgReceiverId INTEGER NOT NULL REFERENCES Users (UserId),
  MsgType INTEGER NOT NULL CHECK (MsgType IN (0, 1)),
  MsgText TEXT NOT NULL DEFAULT '',
  MsgFileLink TEXT NOT NULL DEFAULT '',
  MsgStatuse INTEGER NOT NULL DEFAULT 0,
  MsgDate TEXT NOT NULL DEFAULT (strftime('%Y%m%d', 'now', 'localtime')),
  MsgTime TEXT NOT NULL DEFAULT (strftime('%H%M%S', 'now', 'localtime')),
  MsgPoll INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MessagesByPair ON Messages (MsgReceiverId, MsgSenderId);

-- The number of the last new-message poll. 1 marks what was handed out by
-- opening a conversation, so polls count from 2.
CREATE TABLE MessagePolls (Id INTEGER PRIMARY KEY CHECK (Id = 1), N INTEGER NOT NULL);
INSERT INTO MessagePolls (Id, N) VALUES (1, 1);

-- A new message counts on its receiver's chat badge, however it was stored
-- (the client, or a test writing as another user).
CREATE TRIGGER MessagesCountOnBadge AFTER INSERT ON Messages
BEGIN
  UPDATE Badges SET BgMessage = BgMessage + 1 WHERE UserId = NEW.MsgReceiverId;
END;

-- A conversation for every pair of roles the contact segments allow, read up
-- to the last one or two messages, with a file each way.
INSERT INTO Messages (MsgSenderId, MsgReceiverId, MsgType, MsgText, MsgFileLink, MsgStatuse,
                      MsgDate, MsgTime, MsgPoll) VALUES
  -- teacher and student
  (1003, 1001, 0, 'سلام خانم احمدی، تمرین صفحه ۲۴ را فردا تحویل بدهیم؟', '', 1, '20261210', '081500', 1),
  (1001, 1003, 0, 'سلام سارا، بله تا فردا ساعت ۱۰ فرصت دارید.', '', 1, '20261210', '083000', 1),
  (1001, 1003, 1, '', 'Attach-demo.pdf', 1, '20261210', '083200', 1),
  (1003, 1001, 0, 'ممنون، فایل را گرفتم.', '', 0, '20261211', '091000', 0),
  -- teacher and parent
  (1002, 1001, 0, 'سلام، امیر این هفته کمی بیمار بود.', '', 1, '20261209', '180000', 1),
  (1001, 1002, 0, 'سلام، سلامت باشند. تکلیف‌ها را بعدا تحویل دهد.', '', 0, '20261209', '183000', 0),
  -- teachers (colleagues)
  (1008, 1001, 0, 'جلسه گروه آموزشی پنجشنبه ساعت ۱۱ است.', '', 0, '20261211', '120000', 0),
  -- parent and manager, parent and driver
  (1002, 1005, 0, 'سلام، برای ثبت نام سال بعد چه مدارکی لازم است؟', '', 1, '20261208', '100000', 1),
  (1005, 1002, 1, '', 'Attach-demo.pdf', 0, '20261208', '110000', 0),
  (1007, 1002, 0, 'سرویس فردا ده دقیقه دیرتر می‌رسد.', '', 0, '20261211', '064500', 0),
  -- students (classmates)
  (1011, 1003, 0, 'سارا، جزوه علوم را داری؟', '', 0, '20261211', '160000', 0),
  -- manager and teacher, manager and driver, deputy and parent
  (1005, 1001, 0, 'لطفا نمرات ماهانه را تا آخر هفته ثبت کنید.', '', 1, '20261207', '090000', 1),
  (1007, 1005, 0, 'مسیر شماره ۲ امروز تغییر کرد.', '', 0, '20261211', '070000', 0),
  (1006, 1002, 0, 'جلسه اولیا شنبه ساعت ۱۷ برگزار می‌شود.', '', 0, '20261210', '130000', 0);

-- The seed rows set the badges as the demo shows them, not by the trigger.
UPDATE Badges SET BgMessage = (SELECT COUNT(*) FROM Messages m
                                WHERE m.MsgReceiverId = Badges.UserId AND m.MsgStatuse = 0);
