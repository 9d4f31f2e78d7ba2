-- Every class of a school (the manager's class list).
SELECT ClassId, ClassName, Classlev
  FROM Classes
 WHERE ClassSchlId = :ClassSchlId
 ORDER BY ClassId;
