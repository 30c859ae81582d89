/* The free stock of every product and warehouse is the sum of its movements: a stock row
   whose SZABAD differs from the sum, a stock row with free stock but no movement, and
   movements without a stock row. Quantities are exact numeric, so they must be equal. */
select K.CEG_ID, K.TERMEK_ID, K.RAKTAR_ID, K.SZABAD, coalesce(M.MENNYISEG, 0) as MOZGASOK
from KESZLETEK K
  left join (select TERMEK_ID, RAKTAR_ID, sum(MENNYISEG) as MENNYISEG
             from KESZLETMOZGASOK group by TERMEK_ID, RAKTAR_ID) M
    on M.TERMEK_ID = K.TERMEK_ID and M.RAKTAR_ID = K.RAKTAR_ID
where K.SZABAD <> coalesce(M.MENNYISEG, 0)
union all
select M.CEG_ID, M.TERMEK_ID, M.RAKTAR_ID, null, sum(M.MENNYISEG)
from KESZLETMOZGASOK M
where not exists(select 1 from KESZLETEK K where K.TERMEK_ID = M.TERMEK_ID and K.RAKTAR_ID = M.RAKTAR_ID)
group by M.CEG_ID, M.TERMEK_ID, M.RAKTAR_ID
