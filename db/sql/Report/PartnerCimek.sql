/* One partner's addresses for a report's address row, in the order an invoice chooses its
   address: the billing address (type 5), then the central one (4), then the others by
   type. The address types carry no order of their own. */
select C.PCIM_ID,
  cast(trim(C.IRSZAM || ' ' || C.HELYSEG || ', ' || C.UTCA || coalesce(' ' || C.HAZSZAM, '')) as varchar(250)) as FORMATED_PCIM
from PCIMEK C
where C.PARTNER_ID = :IN_PARTNER_ID
order by iif(C.CIMTIPUS_ID = 5, 0, iif(C.CIMTIPUS_ID = 4, 1, 2)), C.CIMTIPUS_ID, C.PCIM_ID
