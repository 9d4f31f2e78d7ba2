-- Deletes an online class with everything recorded about it.
DELETE FROM OnlineClassParts WHERE OnlClssId = CAST(:OnlClssID AS INTEGER);
DELETE FROM OnlineClassCancels WHERE OCCTOnlClssId = CAST(:OnlClssID AS INTEGER);
DELETE FROM OnlineClassParticipants WHERE OnlClssPrtcpntOnClssId = CAST(:OnlClssID AS INTEGER);
DELETE FROM OnlineClassDeniedUsers WHERE OnlClssId = CAST(:OnlClssID AS INTEGER);
DELETE FROM OnlineClasses WHERE OnlClssId = CAST(:OnlClssID AS INTEGER);
SELECT CASE WHEN changes() > 0 THEN 'کلاس آنلاین حذف شد' ELSE 'این کلاس آنلاین وجود ندارد' END AS Msg,
       1 AS ToastFlag, changes() > 0 AS ExectedFlag;
