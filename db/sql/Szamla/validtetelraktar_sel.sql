/* Own lines of goods (not services) without a warehouse, while the stock subsystem handles stock. */
select count(*) as DB
from SZAMLATETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
where T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1 and P.SZOLGALTATAS = 0 and T.RAKTAR_ID is null
  and coalesce(T.NINCS_KESZLETKEZELES, 0) = 0
