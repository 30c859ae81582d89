/* Every running account is what the ledger gives: its charges, its settlements (realised
   and unrealised differences with them) and its balance, in the charge currency and in
   the book currency, are the sums of the not deleted item groups of its firm, nature,
   partner and invoice number (the binding number of a settlement), each read from its
   lines on customer and supplier accounts of its year's chart, and the balance is the
   charges less the settlements. A difference (a group that FOLYOSZAMLA_ARFDIFF names)
   has no charge-currency amount. An account with no item group must stand at zero.
   Returns the account with the ledger's and the stored totals. The ledger's totals and
   the stored accounts meet in one grouping (each account once from either side) rather
   than an outer join of the two, which the server would run by reading the ledger's
   totals again for every stored account. */
with GRP as (
  select K.CEG_ID, K.UZLETIEV_ID, C.FSZJELLEG, C.PARTNER_ID, C.KONYVELESTETELCSOPORT_ID,
         coalesce(nullif(trim(C.KOTESSZAM), ''), C.SZAMLASZAM) as SZAMLASZAM,
         iif(nullif(trim(C.KOTESSZAM), '') is null, 2, iif(D.KONYVELESTETELCSOPORT_ID is null, 1, 3)) as KIND,
         iif(coalesce(C.KIEGYPENZNEM_ID, C.KONYVELPENZNEM_ID) = C.KONYVELPENZNEM_ID, 0, 1) as BYKIEGY
  from KONYVELESTETELCSOPORTOK C
  join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  left join FOLYOSZAMLA_ARFDIFF D on D.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  where K.TOROLT = 0 and C.FSZJELLEG in (1, 2) and C.PARTNER_ID is not null
    and trim(coalesce(coalesce(nullif(trim(C.KOTESSZAM), ''), C.SZAMLASZAM), '')) <> ''
),
AMT as (
  select G.CEG_ID, G.FSZJELLEG, G.PARTNER_ID, G.SZAMLASZAM, G.KIND,
         coalesce(sum((iif(ST.TIPUS in (1, 2), 1, 0) - iif(SK.TIPUS in (1, 2), 1, 0))
           * cast(iif(G.BYKIEGY = 0, L.OSSZEG_KONYVEL, coalesce(L.OSSZEG_KIEGY, 0)) as numeric(18,4))), 0)
           * iif(G.FSZJELLEG = 2, -1, 1) * iif(G.KIND = 2, 1, -1) * iif(G.KIND = 3, 0, 1) as OSSZEG,
         coalesce(sum((iif(ST.TIPUS in (1, 2), 1, 0) - iif(SK.TIPUS in (1, 2), 1, 0))
           * cast(L.OSSZEG_BASE as numeric(18,4))), 0)
           * iif(G.FSZJELLEG = 2, -1, 1) * iif(G.KIND = 2, 1, -1) as BASE_OSSZEG
  from GRP G
  left join KTETELGAZDESEMCSOPORTOK E on E.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
  left join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = E.KTETELGAZDESEMCSOPORT_ID
  left join SZAMLATUKROK ST on ST.CEG_ID = G.CEG_ID and ST.UZLETIEV_ID = G.UZLETIEV_ID and ST.FOKONYVISZAMLA = L.T_FKVSZ
  left join SZAMLATUKROK SK on SK.CEG_ID = G.CEG_ID and SK.UZLETIEV_ID = G.UZLETIEV_ID and SK.FOKONYVISZAMLA = L.K_FKVSZ
  group by G.CEG_ID, G.FSZJELLEG, G.PARTNER_ID, G.SZAMLASZAM, G.KIND, G.KONYVELESTETELCSOPORT_ID, G.BYKIEGY
),
ACC as (
  select CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM,
         sum(iif(KIND = 2, OSSZEG, 0)) as ELOIRAS, sum(iif(KIND <> 2, OSSZEG, 0)) as KIEGYENLITES,
         sum(iif(KIND = 2, BASE_OSSZEG, 0)) as BASE_ELOIRAS, sum(iif(KIND <> 2, BASE_OSSZEG, 0)) as BASE_KIEGYENLITES
  from AMT
  group by 1, 2, 3, 4
),
MINDKET as (
  select CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM, cast(null as varchar(30)) as F_SZAMLASZAM,
         1 as A_DB, ELOIRAS, KIEGYENLITES, BASE_ELOIRAS, BASE_KIEGYENLITES,
         cast(null as integer) as FOLYOSZAMLA_ID, cast(null as numeric(18,4)) as ELOIRAS_OSSZEG,
         cast(null as numeric(18,4)) as KIEGYENLITES_OSSZEG, cast(null as numeric(18,4)) as EGYENLEG,
         cast(null as numeric(18,4)) as BASE_ELOIRAS_OSSZEG, cast(null as numeric(18,4)) as BASE_KIEGYENLITES_OSSZEG,
         cast(null as numeric(18,4)) as BASE_EGYENLEG, 0 as HIBAS
  from ACC
  union all
  select F.CEG_ID, F.FSZJELLEG, F.PARTNER_ID, F.SZAMLASZAM, F.SZAMLASZAM, 0, null, null, null, null,
         F.FOLYOSZAMLA_ID, F.ELOIRAS_OSSZEG, F.KIEGYENLITES_OSSZEG, F.EGYENLEG,
         F.BASE_ELOIRAS_OSSZEG, F.BASE_KIEGYENLITES_OSSZEG, F.BASE_EGYENLEG,
         iif(F.EGYENLEG <> F.ELOIRAS_OSSZEG - F.KIEGYENLITES_OSSZEG
             or F.BASE_EGYENLEG <> F.BASE_ELOIRAS_OSSZEG - F.BASE_KIEGYENLITES_OSSZEG
             or F.RENDEZETLEN <> iif(F.EGYENLEG <> 0, 1, 0)
             or F.BASE_RENDEZETLEN <> iif(F.BASE_EGYENLEG <> 0, 1, 0), 1, 0)
  from FOLYOSZAMLA F
),
JOINED as (
  select CEG_ID, FSZJELLEG, PARTNER_ID, coalesce(max(F_SZAMLASZAM), max(SZAMLASZAM)) as SZLA,
         max(FOLYOSZAMLA_ID) as FOLYOSZAMLA_ID,
         iif(max(A_DB) = 1, max(ELOIRAS), null) as ELOIRAS, max(ELOIRAS_OSSZEG) as ELOIRAS_OSSZEG,
         iif(max(A_DB) = 1, max(KIEGYENLITES), null) as KIEGYENLITES, max(KIEGYENLITES_OSSZEG) as KIEGYENLITES_OSSZEG,
         max(EGYENLEG) as EGYENLEG,
         iif(max(A_DB) = 1, max(BASE_ELOIRAS), null) as BASE_ELOIRAS, max(BASE_ELOIRAS_OSSZEG) as BASE_ELOIRAS_OSSZEG,
         iif(max(A_DB) = 1, max(BASE_KIEGYENLITES), null) as BASE_KIEGYENLITES,
         max(BASE_KIEGYENLITES_OSSZEG) as BASE_KIEGYENLITES_OSSZEG, max(BASE_EGYENLEG) as BASE_EGYENLEG,
         max(HIBAS) as HIBAS
  from MINDKET
  group by CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM
)
select CEG_ID, FSZJELLEG, PARTNER_ID, SZLA as SZAMLASZAM, FOLYOSZAMLA_ID, ELOIRAS, ELOIRAS_OSSZEG, KIEGYENLITES,
       KIEGYENLITES_OSSZEG, EGYENLEG, BASE_ELOIRAS, BASE_ELOIRAS_OSSZEG, BASE_KIEGYENLITES, BASE_KIEGYENLITES_OSSZEG,
       BASE_EGYENLEG
from JOINED
where abs(coalesce(ELOIRAS, 0) - coalesce(ELOIRAS_OSSZEG, 0)) >= 0.005
   or abs(coalesce(KIEGYENLITES, 0) - coalesce(KIEGYENLITES_OSSZEG, 0)) >= 0.005
   or abs(coalesce(BASE_ELOIRAS, 0) - coalesce(BASE_ELOIRAS_OSSZEG, 0)) >= 0.005
   or abs(coalesce(BASE_KIEGYENLITES, 0) - coalesce(BASE_KIEGYENLITES_OSSZEG, 0)) >= 0.005
   or HIBAS = 1
order by 1, 2, 3, 4
