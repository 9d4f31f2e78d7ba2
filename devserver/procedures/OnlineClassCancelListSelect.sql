-- The cancelled dates of an online class, with the service's date.
SELECT OCCTId, OCCtDate, kelvo_shamsi_today(0) AS TodayDate
  FROM OnlineClassCancels
 WHERE OCCTOnlClssId = CAST(:OCCTOnlClssId AS INTEGER)
 ORDER BY OCCtDate;
