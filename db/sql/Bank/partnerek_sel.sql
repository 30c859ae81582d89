/* The firm's partners that are not deleted, for the statement wizard's partner lists:
   name, code and the first tax identifier that is given. */
select P.PARTNER_ID, P.NEV, P.PARTNERKOD as KOD,
  coalesce(nullif(trim(P.ADOAZONOSITO), ''), nullif(trim(P.ADOSZAM), ''), nullif(trim(P.EUADOSZAM), ''),
    nullif(trim(P.ADOSZAM_IDEGEN), '')) as NAV_AZONOSITO
from PARTNEREK P
where P.CEG_ID = :CURRENT_CEG_ID and P.TOROLT = 0
order by P.NEV
