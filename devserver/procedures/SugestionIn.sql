-- A suggestion; one without text is refused.

SELECT kelvo_fail('empty suggestion') WHERE length(trim(:Text)) = 0;
INSERT INTO Suggestions (UserId, Title, Text) VALUES (CAST(:ID AS INTEGER), :Title, :Text);
