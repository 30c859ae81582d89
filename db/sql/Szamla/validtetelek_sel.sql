/* The closing's two line checks in one read. MASIKTELEPHELY: own lines whose warehouse belongs
   to another site than the invoice. RAKTARNELKUL: own lines of goods (not services) without a
   warehouse, while the stock subsystem handles stock. */
select
  (select count(*)
   from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID
   join RAKTARAK R on R.RAKTAR_ID = T.RAKTAR_ID
   where T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1 and R.TELEPHELY_ID is not null
     and R.TELEPHELY_ID <> S.TELEPHELY_ID) as MASIKTELEPHELY,
  (select count(*)
   from SZAMLATETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
   where T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1 and P.SZOLGALTATAS = 0 and T.RAKTAR_ID is null
     and coalesce(T.NINCS_KESZLETKEZELES, 0) = 0) as RAKTARNELKUL
from RDB$DATABASE
