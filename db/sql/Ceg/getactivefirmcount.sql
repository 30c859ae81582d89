select count(*) as FIRMCOUNT
from CEGEK C
join TELEPHELYEK T on T.CEG_ID = C.CEG_ID
where C.AKTIV = 1
