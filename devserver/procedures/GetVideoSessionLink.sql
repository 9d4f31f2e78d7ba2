-- The address of one session's video for a known user; each ask counts as a view.
SELECT kelvo_fail('no such video session or user')
 WHERE NOT EXISTS (SELECT 1 FROM VideoSessions WHERE Id = CAST(:VideoSessioanId AS INTEGER))
    OR NOT EXISTS (SELECT 1 FROM Users WHERE UserId = CAST(:UserId AS INTEGER));
UPDATE VideoSessions SET ReviewCount = ReviewCount + 1 WHERE Id = CAST(:VideoSessioanId AS INTEGER);
SELECT Link FROM VideoSessions WHERE Id = CAST(:VideoSessioanId AS INTEGER);
