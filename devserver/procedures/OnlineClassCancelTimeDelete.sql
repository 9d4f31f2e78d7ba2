-- Withdraws a cancellation; past dates stay as they were.
DELETE FROM OnlineClassCancels
 WHERE OCCTId = CAST(:OCCTId AS INTEGER) AND OCCtDate >= kelvo_shamsi_today(0);
SELECT CASE WHEN changes() > 0 THEN 'کلاس در این تاریخ برگزار خواهد شد'
            ELSE 'این تاریخ را نمی توان حذف کرد' END AS Msg,
       1 AS ToastFlag, changes() > 0 AS ExecFlag;
