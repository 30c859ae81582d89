/* A foreign-currency invoice that is paid in full stands at zero in the book currency as
   well: its realised and unrealised exchange differences (raising its book value when
   positive) sum to the payments' book amounts less its own book amount. Only rows of
   final, not deleted entries count (a pre-recorded payment is not in the books). An
   invoice with a realised difference still to book (of a payment, or the reversal of a
   payment that is gone: SP_FK_ARFDIFF_NYITOTT) is not judged until it is booked. Returns
   the running account with the invoice's, the payments' and the differences' book
   amounts and what is left. */
with SOROK as (
  select L.FOLYOSZAMLA_ID,
         sum(iif(L.FOLYOSZAMLASTATUS = 2, L.OSSZEG, -L.OSSZEG)) as NYITOTT,
         sum(iif(L.FOLYOSZAMLASTATUS = 2, 1, 0)) as ELOIRASOK,
         sum(iif(L.FOLYOSZAMLASTATUS = 2, L.BASE_OSSZEG, 0)) as ELOIRAS_BASE,
         sum(iif(L.FOLYOSZAMLASTATUS = 1, L.BASE_OSSZEG, 0)) as KIEGYENLITES_BASE,
         sum(iif(L.FOLYOSZAMLASTATUS in (3, 4), -L.BASE_OSSZEG, 0)) as KULONBOZET
  from FOLYOSZAMLA_KONYVELESCSOPORT L
  join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0
  group by L.FOLYOSZAMLA_ID
)
select F.CEG_ID, F.FSZJELLEG, F.PARTNER_ID, F.SZAMLASZAM, F.FOLYOSZAMLA_ID, F.PENZNEM_ID, S.ELOIRAS_BASE,
       S.KIEGYENLITES_BASE, S.KULONBOZET, S.ELOIRAS_BASE + S.KULONBOZET - S.KIEGYENLITES_BASE as MARADEK
from SOROK S
join FOLYOSZAMLA F on F.FOLYOSZAMLA_ID = S.FOLYOSZAMLA_ID
where F.PENZNEM_ID <> coalesce(F.BASEPENZNEM_ID, 1) and S.ELOIRASOK > 0 and S.NYITOTT = 0
  and abs(S.ELOIRAS_BASE + S.KULONBOZET - S.KIEGYENLITES_BASE) >= 0.005
  and not exists(select 1 from FOLYOSZAMLA_KONYVELESCSOPORT L join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
                 where L.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and L.FOLYOSZAMLASTATUS = 1 and L.OSSZEG <> 0
                   and K.ELOROGZITES = 0 and K.TOROLT = 0
                   and (select OUT_OSSZEG from SP_FK_ARFDIFF_NYITOTT(F.FOLYOSZAMLA_ID, 1, L.DATUM,
                          cast(L.BASE_OSSZEG / cast(L.OSSZEG as double precision) as decimal(18,6)), K.UZLETIEV_ID)) <> 0)
  and not exists(select 1 from FOLYOSZAMLA_ARFDIFF D join KONYVELESEK K on K.KONYVELES_ID = D.KONYVELES_ID
                 where D.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and D.REALIZALT = 1 and K.TOROLT = 0
                   and (select OUT_OSSZEG from SP_FK_ARFDIFF_NYITOTT(F.FOLYOSZAMLA_ID, 1, D.DATUM, D.ARFOLYAM,
                          K.UZLETIEV_ID)) <> 0)
order by 1, 2, 3, 4
