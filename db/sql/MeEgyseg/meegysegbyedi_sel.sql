select MEEGYSEG_ID
from MEEGYSEGEK
where upper(MEEGYS_ROVID) = upper(:MEEGYS_ROVID) or upper(MEGNEVEZES) = upper(:MEEGYS_ROVID)
order by MEEGYSEG_ID
