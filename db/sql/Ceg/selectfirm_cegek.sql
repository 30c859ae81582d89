select C.CEG_ID, C.CEGNEV,
       coalesce(nullif(trim(C.ADOSZAM), ''), C.ADOAZONOSITO) as NAVAZONOSITO
from CEGEK C
where C.AKTIV = 1
  and (not exists (select 1 from USER_FIRMS UF where UF.USER_ID = :USER_ID)
       or C.CEG_ID in (select UF.CEG_ID from USER_FIRMS UF where UF.USER_ID = :USER_ID))
order by C.CEGNEV
