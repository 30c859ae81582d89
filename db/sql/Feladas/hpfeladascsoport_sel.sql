/* A voucher's event groups with the ledger nature and VAT type of their business event,
   sorted ("+ 0"), not read in key order through every voucher's groups. */
select G.*, GE.FSZJELLEG as GE_FSZJELLEG, GE.AFATIPUS as GE_AFATIPUS
from HPTETELGAZDESEMCSOPORTOK G
left join GAZDASAGIESEMENYEK GE on GE.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID
where G.PENZTARBIZONYLAT_ID = :PENZTARBIZONYLAT_ID
order by G.HPTETELGAZDESEMCSOPORT_ID + 0
