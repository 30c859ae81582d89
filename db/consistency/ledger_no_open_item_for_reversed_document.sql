/* A storno settles what it reverses. A reversing item group (an invoice number "S-" + the
   last 28 characters of its original invoice number) of an open-item nature never opens
   a running account of its own number, and a running account whose charges were only
   reversed (every row besides its charges is a storno of its own number) stands at zero
   in both currencies. Returns the storno item group or the account left open. */
with STORNO as (
  select K.CEG_ID, K.KONYVELES_ID, C.KONYVELESTETELCSOPORT_ID, C.FSZJELLEG, C.PARTNER_ID, C.SZAMLASZAM,
         C.EREDETISZAMLA_SZAMA
  from KONYVELESTETELCSOPORTOK C
  join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  where K.TOROLT = 0 and C.FSZJELLEG in (1, 2) and C.PARTNER_ID is not null
    and C.EREDETISZAMLA_SZAMA is not null and C.SZAMLASZAM = 'S-' || right(C.EREDETISZAMLA_SZAMA, 28)
)
select S.CEG_ID, S.FSZJELLEG, S.PARTNER_ID, F.SZAMLASZAM, F.FOLYOSZAMLA_ID, S.KONYVELES_ID,
       S.KONYVELESTETELCSOPORT_ID, F.EGYENLEG, F.BASE_EGYENLEG
from STORNO S
join FOLYOSZAMLA_KONYVELESCSOPORT R on R.KONYVELESTETELCSOPORT_ID = S.KONYVELESTETELCSOPORT_ID
join FOLYOSZAMLA F on F.FOLYOSZAMLA_ID = R.FOLYOSZAMLA_ID
where F.SZAMLASZAM = S.SZAMLASZAM
union all
select F.CEG_ID, F.FSZJELLEG, F.PARTNER_ID, F.SZAMLASZAM, F.FOLYOSZAMLA_ID, null, null, F.EGYENLEG,
       F.BASE_EGYENLEG
from FOLYOSZAMLA F
where (F.EGYENLEG <> 0 or F.BASE_EGYENLEG <> 0)
  and exists(select 1 from FOLYOSZAMLA_KONYVELESCSOPORT R where R.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID
             and R.FOLYOSZAMLASTATUS = 2)
  and exists(select 1 from FOLYOSZAMLA_KONYVELESCSOPORT R join STORNO S on S.KONYVELESTETELCSOPORT_ID = R.KONYVELESTETELCSOPORT_ID
             where R.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and S.EREDETISZAMLA_SZAMA = F.SZAMLASZAM)
  and not exists(select 1 from FOLYOSZAMLA_KONYVELESCSOPORT R
                 left join STORNO S on S.KONYVELESTETELCSOPORT_ID = R.KONYVELESTETELCSOPORT_ID
                   and S.EREDETISZAMLA_SZAMA = F.SZAMLASZAM
                 where R.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and R.FOLYOSZAMLASTATUS <> 2
                   and S.KONYVELESTETELCSOPORT_ID is null)
order by 1, 2, 3, 4
