-- Sends a new code to the person of account :UserId, or, with no account
-- (registration, before anyone signs in), to the newest self-registered
-- account of that mobile number. The code goes by text message (the server
-- log) only: RandomPass stays empty, so the code is checked at sign-in and a
-- caller cannot read anyone's code from the answer. For an account, the
-- number posted must be the account's own: the code signs in as the account,
-- so a number of the caller's choosing would hand the account over. A new
-- code also ends the refusal after five wrong ones.

CREATE TEMP TABLE IF NOT EXISTS CodeTarget (UserName TEXT);
DELETE FROM CodeTarget;
INSERT INTO CodeTarget (UserName)
SELECT UserName FROM Users
 WHERE (CAST(:UserId AS INTEGER) > 0 AND UserId = CAST(:UserId AS INTEGER)
        AND UserPhoneNumber = :UserPhoneNumber)
    OR (CAST(:UserId AS INTEGER) <= 0 AND UserSelfRgst AND UserPhoneNumber = :UserPhoneNumber
        AND length(:UserPhoneNumber) > 0)
 ORDER BY UserId DESC LIMIT 1;

INSERT OR REPLACE INTO VerifyCodes (UserName, Code, Wrong, Used)
SELECT UserName, printf('%06d', abs(random() % 1000000)), 0, 0 FROM CodeTarget;

SELECT kelvo_log('code for ' || v.UserName || ' to ' || :UserPhoneNumber || ': ' || v.Code)
  FROM VerifyCodes v JOIN CodeTarget t ON t.UserName = v.UserName;

SELECT '' AS RandomPass FROM CodeTarget;
