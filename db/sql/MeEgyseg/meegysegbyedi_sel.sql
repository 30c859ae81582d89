select MEEGYSEG_ID
from MEEGYSEGEK
where upper(MEEGYS_ROVID) = upper(cast(:MEEGYS_ROVID as varchar(20)))
   or upper(MEGNEVEZES) = upper(cast(:MEEGYS_ROVID as varchar(20)))
order by MEEGYSEG_ID
