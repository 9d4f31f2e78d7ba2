-- A parent reports that the child will not ride on a day (Shamsi yyyymmdd).
-- Reporting the same day again changes nothing.
SELECT kelvo_fail('not a date') WHERE length(:date) <> 8 OR :date GLOB '*[^0-9]*';
SELECT kelvo_fail('not this parent''s child on this vehicle')
 WHERE NOT EXISTS (SELECT 1 FROM Students st
                     JOIN BusRiders r ON r.StdUserId = st.StdUserId
                     JOIN BusServices s ON s.ServiceId = r.ServiceId
                    WHERE st.StdUserId = :StudenUserId AND st.StdParentId = :ID
                      AND s.DeviceId = :DeviceId);
INSERT OR IGNORE INTO ServiceAbsences (StdUserId, ServiceId, AbsentDate, ReporterId)
  SELECT :StudenUserId, s.ServiceId, :date, :ID FROM BusServices s WHERE s.DeviceId = :DeviceId;
