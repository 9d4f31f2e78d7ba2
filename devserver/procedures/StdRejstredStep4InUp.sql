-- The parent has accepted the school's registration terms.
UPDATE PreRegistrations SET StdRgsTermsAccepted = 1 WHERE StdRgsId = :StdRgsId;
SELECT 1 AS Toast,
       CASE WHEN changes() > 0 THEN 'شرایط ثبت نام پذیرفته شد'
            ELSE 'ابتدا اطلاعات دانش آموز را ثبت کنید' END AS Msg,
       CASE WHEN changes() > 0 THEN :StdRgsId ELSE '' END AS StdRgsId;
