select first 1 UZLETIEV_ID
from UZLETIEVEK
where CEG_ID = :CURRENT_CEG_ID and LEZARVA = 0
  and cast(:DATUM as date) between KEZDETE and VEGE
order by KEZDETE
