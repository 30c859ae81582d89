select first 1 PENZTAR_ID
from PENZTARAK
where CEG_ID = :CURRENT_CEG_ID and D_EFAULT = 1 and TOROLT = 0
order by PENZTAR_ID
