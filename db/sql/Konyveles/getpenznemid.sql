/* The entry (IN_TYPE 0), book (1) or settlement (2) currency of the first item group with
   that invoice number, partner and nature. */
select first 1 iif(:IN_TYPE = 1, C.BASEPENZNEM_ID, iif(:IN_TYPE = 2, C.KIEGYPENZNEM_ID, C.KONYVELPENZNEM_ID))
  as OUT_PENZNEM_ID
from KONYVELESTETELCSOPORTOK C
where C.SZAMLASZAM = :IN_SZAMLASZAM and C.PARTNER_ID = :IN_PARTNER_ID and C.FSZJELLEG = :IN_FSZJELLEG
order by C.KONYVELESTETELCSOPORT_ID
