select C.PCIM_ID as ID, C.PARTNER_ID,
  trim(C.IRSZAM || ' ' || C.HELYSEG || ', ' || C.UTCA || coalesce(' ' || C.HAZSZAM, '')) as CIM
from PCIMEK C
  join PARTNEREK P on P.PARTNER_ID = C.PARTNER_ID
where P.CEG_ID = :CURRENT_CEG_ID
order by C.PARTNER_ID, C.PCIM_ID
