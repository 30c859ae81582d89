select AFAKULCS_ID
from AFAKULCSOK
where bin_and(coalesce(SZAMLATIPUS_BIN, 0), bin_shl(1, cast(:SZAMLATIPUS as integer) - 1)) <> 0
order by AFAKULCS_ID
