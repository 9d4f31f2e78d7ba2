-- The demo schools, their classes and courses.

INSERT INTO ServerSettings (Id, WinAppVersion, WinAppLink, WinForceDownloadFlag)
VALUES (1, 601, 'http://127.0.0.1/kelvo/latest', 0);

-- 16777215 = every section and every chat bit on. The second school lacks the
-- bus (0x4) and pre-registration (0x10000), so their tiles show the
-- "not enabled for your school" toast.
INSERT INTO Schools (SchlId, schlName, schlPermision, schlLogoLink, SchlCode) VALUES
  (1, 'دبیرستان نمونه کلوو', 16777215, 'schl1-logo.png', '1001'),
  (2, 'کلوو', 0, 'school.png', NULL),
  (3, 'دبستان شهید بهشتی', 16711675, 'school.png', '3003');

INSERT INTO Classes (ClassId, ClassSchlId, ClassName, Classlev) VALUES
  (101, 1, 'هفتم الف', 7),
  (102, 1, 'هشتم ب', 8),
  (103, 1, 'ششم ج', 6),
  (301, 3, 'پنجم الف', 5);
