select SZT.*, cast(null as numeric(18,4)) as T_EGYENLEG, cast(null as numeric(18,4)) as K_EGYENLEG,
  cast(null as numeric(18,4)) as D_T_EGYENLEG, cast(null as numeric(18,4)) as D_K_EGYENLEG,
  cast(null as integer) as PENZNEM_ID
from SZAMLATUKROK SZT
where SZT.CEG_ID = :CURRENT_CEG_ID and SZT.UZLETIEV_ID = :CURRENT_UZLETIEV_ID
