/* Every document-number block has handed out its serials without a gap or a repeat: the
   closed invoices and the stock documents numbered from a block run from their first
   serial to their last, one each, and the block's next serial follows the last. Petty-cash
   vouchers of one desk, direction and year run without a gap as well. One row per block
   (or desk) that breaks it. */
select cast('BIZONYLATSZAMOK' as varchar(20)) as FORRAS, B.CEG_ID, B.EV, B.BIZONYLATSZAM_ID as AZONOSITO,
       X.DARAB, X.KULONBOZO, X.ELSO, X.UTOLSO, B.SORSZAM as KOVETKEZO
from BIZONYLATSZAMOK B
join (select D.BIZONYLATSZAM_ID, count(*) as DARAB, count(distinct D.SORSZAM) as KULONBOZO,
             min(D.SORSZAM) as ELSO, max(D.SORSZAM) as UTOLSO
      from (select S.BIZONYLATSZAM_ID, S.SORSZAM from SZAMLAK S
            where S.LEZARVA = 1 and S.BIZONYLATSZAM_ID is not null and S.SORSZAM is not null
            union all
            select L.BIZONYLATSZAM_ID, L.SORSZAM from SZALLITOLEVELEK L
            where L.BIZONYLATSZAM_ID is not null and L.SORSZAM is not null) D
      group by D.BIZONYLATSZAM_ID) X on X.BIZONYLATSZAM_ID = B.BIZONYLATSZAM_ID
where X.DARAB <> X.KULONBOZO
   or X.UTOLSO - X.ELSO + 1 <> X.DARAB
   or coalesce(B.SORSZAM, 0) <> X.UTOLSO + 1
union all
select cast('PENZTARBIZONYLATOK' as varchar(20)), P.CEG_ID, extract(year from P.KELTE), P.PENZTAR_ID,
       count(*), count(distinct P.SORSZAM), min(P.SORSZAM), max(P.SORSZAM), cast(null as integer)
from PENZTARBIZONYLATOK P
where P.SORSZAM is not null
group by P.CEG_ID, extract(year from P.KELTE), P.PENZTAR_ID, P.IRANY
having count(*) <> count(distinct P.SORSZAM) or max(P.SORSZAM) - min(P.SORSZAM) + 1 <> count(*)
