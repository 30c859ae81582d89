/* The firm's bank accounts in a currency, the default first; an account without a
   currency serves every currency. */
select B.BANKSZAMLASZAM_GIRO, B.BANKSZAMLASZAM_IBAN
from CEGBANKSZAMLAK B
left join PENZNEMEK P on P.PENZNEM_ID = B.PENZNEM_ID
where B.CEG_ID = :CURRENT_CEG_ID
  and (B.PENZNEM_ID is null or P.DEVIZANEM = cast(:DEVIZANEM as varchar(3)))
order by B.D_EFAULT desc, B.CEGBANKSZAMLA_ID
