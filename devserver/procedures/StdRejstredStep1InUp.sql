-- The student's data: a new pre-registration (StdRgsId -1) or a change of
-- one of this parent's. A new one is for one of the parent's children
-- (StdRgsStdId, a student id) or a child new to the school (-1), at the
-- parent's own school. Answers the registration id that later steps carry,
-- or an empty id with the reason.
CREATE TEMP TABLE IF NOT EXISTS RgsSaved (Id INTEGER, Msg TEXT);
DELETE FROM RgsSaved;
INSERT INTO RgsSaved (Id, Msg)
  SELECT NULL, 'این دانش آموز فرزند شما نیست'
   WHERE CAST(:StdRgsId AS INTEGER) = -1
     AND (NOT EXISTS (SELECT 1 FROM AccountRoles
                       WHERE UserId = CAST(:ParentUserId AS INTEGER) AND Rool = 2
                         AND SchlId = CAST(:StdRgsSchlId AS INTEGER))
          OR (CAST(:StdRgsStdId AS INTEGER) <> -1
              AND NOT EXISTS (SELECT 1 FROM Students
                               WHERE StdId = CAST(:StdRgsStdId AS INTEGER)
                                 AND StdParentId = CAST(:ParentUserId AS INTEGER))));
INSERT INTO RgsSaved (Id, Msg)
  SELECT NULL, 'نام و نام خانوادگی دانش آموز را وارد کنید'
   WHERE trim(:StdRgsFName) = '' OR trim(:StdRgsLName) = '';
UPDATE PreRegistrations
   SET StdRgsFName = :StdRgsFName, StdRgsLName = :StdRgsLName, StdRgsNCode = :StdRgsNCode,
       StdRgsBrthDate = :StdRgsBrthDate, StdRgsBloodType = :StdRgsBloodType,
       StdRgsSerialNmbr = :StdRgsSerialNmbr, StdRgsPreSchlName = :StdRgsPreSchlName,
       StdRgsAddrs = :StdRgsAddrs, StdRgsHomeTell = :StdRgsHomeTell, StdRgsLevel = :StdRgsLevel
 WHERE StdRgsId = :StdRgsId AND ParentUserId = :ParentUserId
   AND NOT EXISTS (SELECT 1 FROM RgsSaved);
INSERT INTO RgsSaved (Id, Msg)
  SELECT StdRgsId, 'اطلاعات دانش آموز ثبت شد' FROM PreRegistrations
   WHERE StdRgsId = :StdRgsId AND ParentUserId = :ParentUserId
     AND NOT EXISTS (SELECT 1 FROM RgsSaved);
INSERT INTO PreRegistrations (ParentUserId, StdRgsStdId, StdRgsSchlId, StdRgsFName, StdRgsLName,
  StdRgsNCode, StdRgsBrthDate, StdRgsBloodType, StdRgsSerialNmbr, StdRgsPreSchlName, StdRgsAddrs,
  StdRgsHomeTell, StdRgsLevel)
  SELECT :ParentUserId, :StdRgsStdId, :StdRgsSchlId, :StdRgsFName, :StdRgsLName, :StdRgsNCode,
         :StdRgsBrthDate, :StdRgsBloodType, :StdRgsSerialNmbr, :StdRgsPreSchlName, :StdRgsAddrs,
         :StdRgsHomeTell, :StdRgsLevel
   WHERE CAST(:StdRgsId AS INTEGER) = -1 AND NOT EXISTS (SELECT 1 FROM RgsSaved);
INSERT INTO RgsSaved (Id, Msg)
  SELECT last_insert_rowid(), 'اطلاعات دانش آموز ثبت شد'
   WHERE CAST(:StdRgsId AS INTEGER) = -1 AND NOT EXISTS (SELECT 1 FROM RgsSaved);
INSERT INTO RgsSaved (Id, Msg)
  SELECT NULL, 'این پیش ثبت نام پیدا نشد' WHERE NOT EXISTS (SELECT 1 FROM RgsSaved);
SELECT 1 AS Toast, Msg, COALESCE(CAST(Id AS TEXT), '') AS StdRgsId FROM RgsSaved LIMIT 1;
