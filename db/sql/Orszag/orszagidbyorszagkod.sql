select first 1 ORSZAG_ID
from ORSZAGOK
where upper(ORSZAG_KOD) = upper(:ORSZAG_KOD)
order by ORSZAG_ID
