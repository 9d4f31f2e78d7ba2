-- The picture :Pic (a file the client has just sent to the file server) for
-- every account of the person behind account :Id. Only a plain file name.

SELECT kelvo_fail('no such account') WHERE NOT EXISTS (SELECT 1 FROM Users WHERE UserId = :Id);
SELECT kelvo_fail('not a file name')
 WHERE :Pic = '' OR :Pic IN ('.', '..') OR instr(:Pic, '/') > 0 OR instr(:Pic, '\') > 0
    OR instr(:Pic, ':') > 0 OR length(:Pic) > 255;

UPDATE Users SET UserPic = :Pic
 WHERE UserName = (SELECT UserName FROM Users WHERE UserId = :Id);
