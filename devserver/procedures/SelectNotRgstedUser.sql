-- The people who registered for the school themselves, those waiting first,
-- for a manager or deputy of that school; no rows for anyone else.

SELECT u.UserId, u.UserSname, u.UserLname, u.UserName, u.UserRol, u.UserRgstFlag
  FROM Users u
 WHERE u.UserSchlId = CAST(:UserSchlId AS INTEGER) AND u.UserSelfRgst
   AND u.UserId <> CAST(:UserId AS INTEGER)
   AND EXISTS (SELECT 1 FROM Users m
                WHERE m.UserId = CAST(:UserId AS INTEGER)
                  AND m.UserSchlId = CAST(:UserSchlId AS INTEGER)
                  AND m.UserRol IN (4, 6) AND m.UserRgstFlag)
 ORDER BY u.UserRgstFlag, u.UserId;
