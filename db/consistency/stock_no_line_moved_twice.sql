/* The goods of a line move once. A stock line or an invoice line has at most one movement
   per warehouse and direction, and at most one reversal of it (a transfer line moves out
   of one warehouse and into another: two directions). An invoice line that came from a
   delivery-note line moves nothing of its own while the note's line moved the goods. */
select 'SZALLITOTETEL' as FORRAS, M.SZALLITOTETEL_ID as TETEL_ID, M.RAKTAR_ID, M.STORNO,
       count(*) as MOZGASOK
from KESZLETMOZGASOK M
where M.SZALLITOTETEL_ID is not null
group by M.SZALLITOTETEL_ID, M.RAKTAR_ID, M.STORNO, sign(M.MENNYISEG)
having count(*) > 1
union all
select 'SZAMLATETEL', M.SZAMLATETEL_ID, M.RAKTAR_ID, M.STORNO, count(*)
from KESZLETMOZGASOK M
where M.SZAMLATETEL_ID is not null
group by M.SZAMLATETEL_ID, M.RAKTAR_ID, M.STORNO, sign(M.MENNYISEG)
having count(*) > 1
union all
select 'SZAMLATETEL+SZALLITOTETEL', T.SZAMLATETEL_ID, M.RAKTAR_ID, M.STORNO, count(*)
from SZAMLATETELEK T
  join KESZLETMOZGASOK M on M.SZAMLATETEL_ID = T.SZAMLATETEL_ID
where T.SZALLITOTETEL_ID is not null
  and exists(select 1 from KESZLETMOZGASOK N where N.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID and N.STORNO = 0)
group by T.SZAMLATETEL_ID, M.RAKTAR_ID, M.STORNO
