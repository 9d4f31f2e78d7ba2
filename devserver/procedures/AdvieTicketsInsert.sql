-- A new advice ticket under a topic, not yet answered; the text is stored as
-- it came.
SELECT kelvo_fail('no such user')
 WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserId = CAST(:UserId AS INTEGER));
SELECT kelvo_fail('no such topic')
 WHERE NOT EXISTS (SELECT 1 FROM AdviceTopics
                    WHERE CAST(AdvcTpcId AS TEXT) = :AdvcTcktQstTopic);
SELECT kelvo_fail('no question') WHERE trim(:AdvcTcktQstTxt) = '';
INSERT INTO AdviceTickets (AdvcTcktUserId, AdvcTcktQstTopic, AdvcTcktQstTxt, AdvcTcktDate)
VALUES (CAST(:UserId AS INTEGER), CAST(:AdvcTcktQstTopic AS INTEGER), :AdvcTcktQstTxt,
        kelvo_shamsi_today(0));
