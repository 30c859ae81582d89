/* The default-partner picker of a cash register: the firm's private persons without any
   tax or registry number, and the partner already chosen. */
select P.PARTNER_ID, P.NEV, P.PARTNERKOD
from PARTNEREK P
where (P.TOROLT = 0 and P.JELLEG = 0
       and coalesce(trim(P.ADOSZAM), '') = '' and coalesce(trim(P.EUADOSZAM), '') = ''
       and coalesce(trim(P.CSOPADOSZAM), '') = '' and coalesce(trim(P.ADOSZAM_IDEGEN), '') = ''
       and coalesce(trim(P.CEGJEGYZEKSZAM), '') = '' and coalesce(trim(P.VALLIGSZAM), '') = '')
   or P.PARTNER_ID = :PARTNER_ID
order by P.NEV
