-- The father's data of one of this parent's pre-registrations.
UPDATE PreRegistrations
   SET StdRgsFthrFName = :StdRgsFthrFName, StdRgsFthrNCode = :StdRgsFthrNCode,
       StdRgsFthrEduDgr = :StdRgsFthrEduDgr, StdRgsFthrJob = :StdRgsFthrJob,
       StdRgsFthrMobTell = :StdRgsFthrMobTell, StdRgsFthrBime = :StdRgsFthrBime,
       StdRgsFthrJobTell = :StdRgsFthrJobTell, StdRgsFthrJobAddr = :StdRgsFthrJobAddr
 WHERE StdRgsId = :StdRgsId AND ParentUserId = :ParentUserId;
SELECT 1 AS Toast,
       CASE WHEN changes() > 0 THEN 'اطلاعات پدر ثبت شد'
            ELSE 'ابتدا اطلاعات دانش آموز را ثبت کنید' END AS Msg,
       CASE WHEN changes() > 0 THEN :StdRgsId ELSE '' END AS StdRgsId;
