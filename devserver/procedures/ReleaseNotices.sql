-- The announcements a role sees in its school, newest first: managers and
-- deputies (both 4 here) see every audience, the others those meant for
-- everybody or for their own role.
SELECT RLId, RLtitle, RLtext, RLdate, RLImg, RLtype
  FROM ReleaseNotices
 WHERE RLSchlId = :SchlId
   AND (CAST(:Rool AS INTEGER) IN (4, 6) OR RLtype = 0 OR RLtype = CAST(:Rool AS INTEGER))
 ORDER BY RLdate DESC, RLId DESC;
