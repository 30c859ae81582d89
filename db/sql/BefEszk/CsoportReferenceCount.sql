select (select count(*) from BEFESZK_CSOPORT F where F.FOCSOPORT_ID = C.ID) as FOCSOPORT_DARAB,
       (select count(*) from BEFESZK_ESZKOZ E where E.BEFESZK_CSOPORT_ID = C.ID) as ESZKOZ_DARAB
from BEFESZK_CSOPORT C where C.ID = :BEFESZK_CSOPORT_ID
