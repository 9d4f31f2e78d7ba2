-- The school gate for every demo student: tags for those who had none yet,
-- a week of reads, and today's staff record of the first student, who came
-- in through the gate; the others wait on the entry list.
INSERT INTO GateTags (EnxStdUserId, EnxTagId) VALUES (1004, 880012), (1012, 880014);
INSERT INTO GateEvents (EnxStdUserId, EnxDate, EnxTime, EnxIsExit) VALUES
  (1004, kelvo_shamsi_today(0), 71850, 0),
  (1012, kelvo_shamsi_today(0), 74402, 0),
  (1012, kelvo_shamsi_today(0), 111005, 1),
  (1003, kelvo_shamsi_today(-1), 132500, 1),
  (1011, kelvo_shamsi_today(-1), 72945, 0),
  (1011, kelvo_shamsi_today(-1), 133010, 1),
  (1004, kelvo_shamsi_today(-1), 71500, 0),
  (1004, kelvo_shamsi_today(-1), 124000, 1);
INSERT INTO EntryRecords (StdId, EnxDate) VALUES (5001, kelvo_shamsi_today(0));
