-- Today's first entry and last exit of a student through the school gate, and
-- the student's tag (0 when none is registered).
SELECT COALESCE((SELECT EnxTagId FROM GateTags WHERE EnxStdUserId = :StudenUserId), 0) AS EnxTagId,
       COALESCE((SELECT MIN(EnxTime) FROM GateEvents WHERE EnxStdUserId = :StudenUserId
                    AND EnxDate = kelvo_shamsi_today(0) AND EnxIsExit = 0), 0) AS fTime,
       COALESCE((SELECT MAX(EnxTime) FROM GateEvents WHERE EnxStdUserId = :StudenUserId
                    AND EnxDate = kelvo_shamsi_today(0) AND EnxIsExit = 1), 0) AS lTime;
