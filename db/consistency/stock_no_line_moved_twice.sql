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
union all
/* An invoice line whose goods moved both with it and with a stock line made from it, or
   with stock lines made from it for more than its quantity (converted twice). */
select 'SZAMLATETEL+KESZLETBIZONYLAT', T.SZAMLATETEL_ID, null, null, count(*)
from SZAMLATETELEK T
  join SZALLITOTETELEK X on X.SZAMLATETEL_ID = T.SZAMLATETEL_ID
  join SZALLITOLEVELEK XS on XS.SZALLITOLEVEL_ID = X.SZALLITOLEVEL_ID and XS.TOROLT = 0
where exists(select 1 from KESZLETMOZGASOK M where M.SZALLITOTETEL_ID = X.SZALLITOTETEL_ID and M.STORNO = 0)
group by T.SZAMLATETEL_ID, T.MENNYISEG_ALAP, T.MENNYISEG
having max(iif(exists(select 1 from KESZLETMOZGASOK N where N.SZAMLATETEL_ID = T.SZAMLATETEL_ID), 1, 0)) = 1
    or sum(abs(X.MENNYISEG_ALAP)) > abs(coalesce(T.MENNYISEG_ALAP, T.MENNYISEG))
