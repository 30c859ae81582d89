select T.*
from TERMEKEK T
where T.TERMEK_ID = :TERMEK_ID
