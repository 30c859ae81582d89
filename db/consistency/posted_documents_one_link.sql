/* A posted document has exactly one link to its entry, and only a closed document is
   posted: an invoice or a petty-cash voucher linked twice, or linked while still open,
   is one row. */
select cast('SZAMLAK' as varchar(20)) as FORRAS, L.SZAMLA_ID as AZONOSITO, count(*) as LINKEK,
       max(S.LEZARVA) as LEZARVA
from FELADAS_SZAMLAK L
join SZAMLAK S on S.SZAMLA_ID = L.SZAMLA_ID
group by L.SZAMLA_ID
having count(*) <> 1 or max(S.LEZARVA) <> 1
union all
select cast('PENZTARBIZONYLATOK' as varchar(20)), L.PENZTARBIZONYLAT_ID, count(*), max(P.LEZARVA)
from FELADAS_HP L
join PENZTARBIZONYLATOK P on P.PENZTARBIZONYLAT_ID = L.PENZTARBIZONYLAT_ID
group by L.PENZTARBIZONYLAT_ID
having count(*) <> 1
