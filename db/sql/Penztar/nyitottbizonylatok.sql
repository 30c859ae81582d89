/* The open vouchers of a cash-desk period. */
select B.KELTE, cast(iif(B.IRANY = 1, 'BEJOVŐ', 'KIMENŐ') as varchar(10)) as IRANY,
       cast(iif(B.UTOLAGOS = 1, 'Utólagos', '') as varchar(10)) as UTOLAGOS, B.OSSZEG_KEREKITVE as OSSZEG,
       PN.DEVIZANEM
from PENZTARBIZONYLATOK B left join PENZNEMEK PN on PN.PENZNEM_ID = B.KONYVELPENZNEM_ID
where B.PENZTARZARAS_ID = :PENZTARZARAS_ID and B.LEZARVA = 0
order by B.KELTE, B.PENZTARBIZONYLAT_ID
