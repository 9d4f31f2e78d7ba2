-- An error a client caught and reported.
INSERT INTO ErrorLog (ELUserId, ELError, ELFuncName, ELVersion, ELDevice)
VALUES (:ELUserId, :ELError, :ELFuncName, :ELVersion, :ELDevice);
