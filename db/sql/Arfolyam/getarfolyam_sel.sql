select first 1 ARFOLYAM
from ARFOLYAMOK
where CEG_ID = :CURRENT_CEG_ID and PENZNEM_ID = :PENZNEM_ID and DEVKER_ID = :DEVKER_ID
  and DATUM <= cast(:DATUM as date)
order by DATUM desc
