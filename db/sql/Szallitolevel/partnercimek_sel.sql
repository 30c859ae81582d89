/* A partner's addresses for a stock document's header: billing (5), head office (4) and
   delivery (6) first by kind, then by key. */
select C.PCIM_ID, C.CIMTIPUS_ID
from PCIMEK C
where C.PARTNER_ID = :PARTNER_ID
order by C.CIMTIPUS_ID, C.PCIM_ID
