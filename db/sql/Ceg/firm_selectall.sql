select C.*, B.BANK, B.BANKSZAMLASZAM_GIRO, B.BANKSZAMLASZAM_IBAN
from CEGEK C
left join CEGBANKSZAMLAK B on B.CEG_ID = C.CEG_ID and B.D_EFAULT = 1
where C.AKTIV = 1
  and (not exists (select 1
                   from USER_FIRMS UF
                   join CEGEK C2 on C2.CEG_ID = UF.CEG_ID and C2.AKTIV = 1
                   where UF.USER_ID = :USER_ID)
       or C.CEG_ID in (select UF.CEG_ID from USER_FIRMS UF where UF.USER_ID = :USER_ID))
order by C.CEGNEV
