-- The payment receipt: its number, date and the name of its picture or file.
UPDATE PreRegistrations
   SET StdRgsFishNum = :StdRgsFishNum, StdRgsFishDate = :StdRgsFishDate,
       StdRgsFishUrl = :StdRgsFishUrl
 WHERE StdRgsId = :StdRgsId;
SELECT 1 AS Toast,
       CASE WHEN changes() > 0 THEN 'فیش واریزی ثبت شد. پیش ثبت نام انجام شد'
            ELSE 'ابتدا اطلاعات دانش آموز را ثبت کنید' END AS Msg,
       CASE WHEN changes() > 0 THEN :StdRgsId ELSE '' END AS StdRgsId;
