select first 1 TERMEK_ID
from P_TERMEKEK
where EDIKOD = :EDIKOD and (CEG_ID is null or CEG_ID = :CURRENT_CEG_ID)
order by P_TERMEK_ID
