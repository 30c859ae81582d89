/* One partner's addresses for a report's address row, in the order of their types. */
select C.PCIM_ID,
  cast(trim(C.IRSZAM || ' ' || C.HELYSEG || ', ' || C.UTCA || coalesce(' ' || C.HAZSZAM, '')) as varchar(250)) as FORMATED_PCIM
from PCIMEK C
where C.PARTNER_ID = :IN_PARTNER_ID
order by C.CIMTIPUS_ID, C.PCIM_ID
