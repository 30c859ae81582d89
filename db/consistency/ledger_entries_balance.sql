/* Every final entry balances: its one-sided debit lines equal its one-sided credit lines
   in each of the three amounts, per currency of that amount (the entry amounts per entry
   currency, the book amounts per book currency, the settlement amounts, where a line
   carries one, per settlement currency). A line with both accounts balances itself.
   Returns the entry, which amount, the currency and the difference (debit less credit). */
select K.CEG_ID, K.UZLETIEV_ID, K.KONYVELES_ID, K.NAPLO_ID, K.NAPLOSORSZAM, X.OSSZEG, X.PENZNEM_ID,
       X.ELTERES
from (
  select C.KONYVELES_ID, cast('KONYVEL' as varchar(7)) as OSSZEG, C.KONYVELPENZNEM_ID as PENZNEM_ID,
         sum((iif(L.T_FKVSZ is not null, 1, 0) - iif(L.K_FKVSZ is not null, 1, 0))
             * cast(L.OSSZEG_KONYVEL as numeric(18,4))) as ELTERES
  from KONYVELESTETELCSOPORTOK C
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  group by 1, 2, 3
  union all
  select C.KONYVELES_ID, cast('BASE' as varchar(7)), C.BASEPENZNEM_ID,
         sum((iif(L.T_FKVSZ is not null, 1, 0) - iif(L.K_FKVSZ is not null, 1, 0))
             * cast(L.OSSZEG_BASE as numeric(18,4)))
  from KONYVELESTETELCSOPORTOK C
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  group by 1, 2, 3
  union all
  select C.KONYVELES_ID, cast('KIEGY' as varchar(7)), C.KIEGYPENZNEM_ID,
         sum((iif(L.T_FKVSZ is not null, 1, 0) - iif(L.K_FKVSZ is not null, 1, 0))
             * cast(L.OSSZEG_KIEGY as numeric(18,4)))
  from KONYVELESTETELCSOPORTOK C
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where C.KIEGYPENZNEM_ID is not null and L.OSSZEG_KIEGY is not null
  group by 1, 2, 3
) X
join KONYVELESEK K on K.KONYVELES_ID = X.KONYVELES_ID
where K.ELOROGZITES = 0 and K.TOROLT = 0 and abs(X.ELTERES) >= 0.005
order by K.CEG_ID, K.UZLETIEV_ID, K.KONYVELES_ID, X.OSSZEG
