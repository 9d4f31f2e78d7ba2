-- Cancels one date of an online class (OCCTId -1 or unknown: a new
-- cancellation, else that one changed). A date already cancelled is refused
-- with a message, not a failure, and so is anyone but the class's teacher and
-- the managers and deputies of its school (OCCTUserId).
-- The temporary table lives on with the connection until the next call.
DROP TABLE IF EXISTS temp.Asked;
CREATE TEMP TABLE Asked AS
SELECT CAST(:OCCTId AS INTEGER) AS Id, CAST(:OCCTOnlClssId AS INTEGER) AS ClassId,
       CAST(:OCCtDate AS INTEGER) AS Day,
       EXISTS (SELECT 1 FROM OnlineClassCancels
                WHERE OCCTOnlClssId = CAST(:OCCTOnlClssId AS INTEGER)
                  AND OCCtDate = CAST(:OCCtDate AS INTEGER)
                  AND OCCTId <> CAST(:OCCTId AS INTEGER)) AS Taken,
       EXISTS (SELECT 1 FROM OnlineClassHosts
                WHERE OnlClssId = CAST(:OCCTOnlClssId AS INTEGER)
                  AND UserId = CAST(:OCCTUserId AS INTEGER)) AS Hosts;
SELECT kelvo_fail('no such online class')
 WHERE NOT EXISTS (SELECT 1 FROM OnlineClasses WHERE OnlClssId = (SELECT ClassId FROM Asked));
SELECT kelvo_fail('not a date') WHERE (SELECT Day FROM Asked) < 13000101;
UPDATE OnlineClassCancels SET OCCTDesc = :OCCTDesc, OCCtDate = CAST(:OCCtDate AS INTEGER),
                              OCCTUserId = CAST(:OCCTUserId AS INTEGER)
 WHERE OCCTId = (SELECT Id FROM Asked) AND OCCTOnlClssId = (SELECT ClassId FROM Asked)
   AND NOT (SELECT Taken FROM Asked) AND (SELECT Hosts FROM Asked);
INSERT INTO OnlineClassCancels (OCCTOnlClssId, OCCTUserId, OCCTDesc, OCCtDate)
  SELECT ClassId, CAST(:OCCTUserId AS INTEGER), :OCCTDesc, Day FROM Asked
   WHERE NOT Taken AND Hosts AND NOT EXISTS (SELECT 1 FROM OnlineClassCancels WHERE OCCTId = Asked.Id);
SELECT CASE WHEN NOT Hosts THEN 'شما اجازه تغییر این کلاس آنلاین را ندارید.'
            WHEN Taken THEN 'این تاریخ قبلا لغو شده است.' ELSE 'لغو برگزاری کلاس ثبت شد' END AS Msg,
       1 AS ToastFlag, Hosts AND NOT Taken AS ExecFlag
  FROM Asked;
