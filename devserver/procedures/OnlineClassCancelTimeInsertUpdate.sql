-- Cancels one date of an online class (OCCTId -1 or unknown: a new
-- cancellation, else that one changed). A date already cancelled is refused
-- with a message, not a failure.
-- The temporary table lives on with the connection until the next call.
DROP TABLE IF EXISTS temp.Asked;
CREATE TEMP TABLE Asked AS
SELECT CAST(:OCCTId AS INTEGER) AS Id, CAST(:OCCTOnlClssId AS INTEGER) AS ClassId,
       CAST(:OCCtDate AS INTEGER) AS Day,
       EXISTS (SELECT 1 FROM OnlineClassCancels
                WHERE OCCTOnlClssId = CAST(:OCCTOnlClssId AS INTEGER)
                  AND OCCtDate = CAST(:OCCtDate AS INTEGER)
                  AND OCCTId <> CAST(:OCCTId AS INTEGER)) AS Taken;
SELECT kelvo_fail('no such online class')
 WHERE NOT EXISTS (SELECT 1 FROM OnlineClasses WHERE OnlClssId = (SELECT ClassId FROM Asked));
SELECT kelvo_fail('not a date') WHERE (SELECT Day FROM Asked) < 13000101;
UPDATE OnlineClassCancels SET OCCTDesc = :OCCTDesc, OCCtDate = CAST(:OCCtDate AS INTEGER),
                              OCCTUserId = CAST(:OCCTUserId AS INTEGER)
 WHERE OCCTId = (SELECT Id FROM Asked) AND NOT (SELECT Taken FROM Asked);
INSERT INTO OnlineClassCancels (OCCTOnlClssId, OCCTUserId, OCCTDesc, OCCtDate)
  SELECT ClassId, CAST(:OCCTUserId AS INTEGER), :OCCTDesc, Day FROM Asked
   WHERE NOT Taken AND NOT EXISTS (SELECT 1 FROM OnlineClassCancels WHERE OCCTId = Asked.Id);
SELECT CASE WHEN Taken THEN 'این تاریخ قبلا لغو شده است.' ELSE 'لغو برگزاری کلاس ثبت شد' END AS Msg,
       1 AS ToastFlag, NOT Taken AS ExecFlag
  FROM Asked;
