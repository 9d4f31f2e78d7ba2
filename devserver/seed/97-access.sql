-- Who may act on what. A request carries no session: the asking account is
-- whatever id the client posts. The procedures therefore check that the ids
-- posted together fit one another (the account posted as the one asking may
-- act on the person, class or record posted beside it) with these views,
-- instead of each procedure spelling the relations out again. See README.md.

-- The role a request may claim for an account, with the account's school:
-- its own role, and 4 for a deputy (6), whom the client counts among the
-- managers.
CREATE VIEW AccountRoles (UserId, Rool, SchlId) AS
  SELECT UserId, UserRol, UserSchlId FROM Users
  UNION
  SELECT UserId, 4, UserSchlId FROM Users WHERE UserRol = 6;

-- The approved teachers, managers and deputies of each school; Manages for
-- the managers and deputies, who act for the whole school.
CREATE VIEW SchoolStaff (UserId, SchlId, Manages) AS
  SELECT UserId, UserSchlId, UserRol IN (4, 6) FROM Users
   WHERE UserRol IN (1, 4, 6) AND UserRgstFlag;

-- The online classes (of the school's timetable) an account may change: the
-- class's own teacher and the managers and deputies of its school.
CREATE VIEW OnlineClassHosts (OnlClssId, UserId) AS
  SELECT OnlClssId, OnlClssTeacherId FROM OnlineClasses
  UNION
  SELECT o.OnlClssId, s.UserId FROM OnlineClasses o
    JOIN SchoolStaff s ON s.SchlId = o.OnlClssSchlId AND s.Manages;

-- Online classes that reach beyond their school: a teacher who is not of its
-- staff, or a class taking part of another school.
CREATE VIEW OnlineClassesAcrossSchools (OnlClssId) AS
  SELECT o.OnlClssId FROM OnlineClasses o
   WHERE NOT EXISTS (SELECT 1 FROM SchoolStaff s
                      WHERE s.UserId = o.OnlClssTeacherId AND s.SchlId = o.OnlClssSchlId)
  UNION
  SELECT p.OnlClssId FROM OnlineClassParts p
    JOIN OnlineClasses o ON o.OnlClssId = p.OnlClssId
    JOIN Classes c ON c.ClassId = p.OnlClssClassId
   WHERE c.ClassSchlId <> o.OnlClssSchlId;

-- Where an answer to a survey question may go: the survey's school, and each
-- case the survey asks about (0 for a survey without cases).
CREATE VIEW SurveyAnswerSlots (SrvQstId, SchlId, CaseUserId) AS
  SELECT q.SrvQstId, s.SrvSchlId, COALESCE(c.CaseUserId, 0)
    FROM SurveyQuestions q
    JOIN Surveys s ON s.SrvId = q.SrvQstSrvId
    LEFT JOIN SurveyCases c ON c.SrvId = s.SrvId;
