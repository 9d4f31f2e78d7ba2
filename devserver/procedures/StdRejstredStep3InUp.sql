-- The mother's data of one of this parent's pre-registrations.
UPDATE PreRegistrations
   SET StdRgsMthrFName = :StdRgsMthrFName, StdRgsMthrLName = :StdRgsMthrLName,
       StdRgsMthrNCode = :StdRgsMthrNCode,
       StdRgsMthrEduDgr = :StdRgsMthrEduDgr, StdRgsMthrJob = :StdRgsMthrJob,
       StdRgsMthrMobTell = :StdRgsMthrMobTell, StdRgsMthrBime = :StdRgsMthrBime,
       StdRgsMthrJobTell = :StdRgsMthrJobTell, StdRgsMthrJobAddr = :StdRgsMthrJobAddr
 WHERE StdRgsId = :StdRgsId AND ParentUserId = :ParentUserId;
SELECT 1 AS Toast,
       CASE WHEN changes() > 0 THEN 'اطلاعات مادر ثبت شد'
            ELSE 'ابتدا اطلاعات دانش آموز را ثبت کنید' END AS Msg,
       CASE WHEN changes() > 0 THEN :StdRgsId ELSE '' END AS StdRgsId;
