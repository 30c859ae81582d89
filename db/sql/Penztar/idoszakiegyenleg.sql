/* The balances of a cash desk's closed vouchers: before the interval, and the receipts
   and payments inside it. */
select coalesce(sum(iif(B.KELTE < :P_DATUMTOL, B.IRANY * B.OSSZEG_KEREKITVE, 0)), 0) as NYITO,
       coalesce(sum(iif(B.IRANY = 1 and B.KELTE between :P_DATUMTOL and :P_DATUMIG, B.OSSZEG_KEREKITVE, 0)), 0) as BEVET,
       coalesce(sum(iif(B.IRANY = -1 and B.KELTE between :P_DATUMTOL and :P_DATUMIG, B.OSSZEG_KEREKITVE, 0)), 0) as KIADAS
from PENZTARBIZONYLATOK B
where B.PENZTAR_ID = :P_PENZTAR_ID and B.LEZARVA = 1
