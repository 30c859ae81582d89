/* Every running account is what the ledger gives: its charges, its settlements (realised
   and unrealised differences with them) and its balance, in the charge currency and in
   the book currency, are the sums of the not deleted item groups of its firm, nature,
   partner and invoice number (the binding number of a settlement), each read from its
   lines on customer and supplier accounts of its year's chart, and the balance is the
   charges less the settlements. A difference (a group that FOLYOSZAMLA_ARFDIFF names)
   has no charge-currency amount. An account with no item group must stand at zero.
   Returns the account with the ledger's and the stored totals (null: no account, or no
   item group). The ledger's and the stored side are put together by grouping, not by
   an outer join: the engine would read the ledger's totals once for every account. */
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
)
select CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM, max(FOLYOSZAMLA_ID) as FOLYOSZAMLA_ID,
       iif(sum(LEDGER) = 0, null, sum(ELOIRAS)) as ELOIRAS, max(ELOIRAS_OSSZEG) as ELOIRAS_OSSZEG,
       iif(sum(LEDGER) = 0, null, sum(KIEGYENLITES)) as KIEGYENLITES, max(KIEGYENLITES_OSSZEG) as KIEGYENLITES_OSSZEG,
       max(EGYENLEG) as EGYENLEG,
       iif(sum(LEDGER) = 0, null, sum(BASE_ELOIRAS)) as BASE_ELOIRAS, max(BASE_ELOIRAS_OSSZEG) as BASE_ELOIRAS_OSSZEG,
       iif(sum(LEDGER) = 0, null, sum(BASE_KIEGYENLITES)) as BASE_KIEGYENLITES,
       max(BASE_KIEGYENLITES_OSSZEG) as BASE_KIEGYENLITES_OSSZEG, max(BASE_EGYENLEG) as BASE_EGYENLEG
from (
  select F.CEG_ID, F.FSZJELLEG, F.PARTNER_ID, F.SZAMLASZAM, 0 as LEDGER, 0 as ELOIRAS, 0 as KIEGYENLITES,
         0 as BASE_ELOIRAS, 0 as BASE_KIEGYENLITES, F.FOLYOSZAMLA_ID, F.ELOIRAS_OSSZEG, F.KIEGYENLITES_OSSZEG, F.EGYENLEG,
         F.BASE_ELOIRAS_OSSZEG, F.BASE_KIEGYENLITES_OSSZEG, F.BASE_EGYENLEG, F.RENDEZETLEN, F.BASE_RENDEZETLEN
  from FOLYOSZAMLA F
  union all
  select A.CEG_ID, A.FSZJELLEG, A.PARTNER_ID, A.SZAMLASZAM, 1, A.ELOIRAS, A.KIEGYENLITES, A.BASE_ELOIRAS,
         A.BASE_KIEGYENLITES, null, null, null, null, null, null, null, null, null
  from ACC A)
group by CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM
having abs(sum(ELOIRAS) - coalesce(max(ELOIRAS_OSSZEG), 0)) >= 0.005
   or abs(sum(KIEGYENLITES) - coalesce(max(KIEGYENLITES_OSSZEG), 0)) >= 0.005
   or abs(sum(BASE_ELOIRAS) - coalesce(max(BASE_ELOIRAS_OSSZEG), 0)) >= 0.005
   or abs(sum(BASE_KIEGYENLITES) - coalesce(max(BASE_KIEGYENLITES_OSSZEG), 0)) >= 0.005
   or max(EGYENLEG) <> max(ELOIRAS_OSSZEG) - max(KIEGYENLITES_OSSZEG)
   or max(BASE_EGYENLEG) <> max(BASE_ELOIRAS_OSSZEG) - max(BASE_KIEGYENLITES_OSSZEG)
   or max(RENDEZETLEN) <> iif(max(EGYENLEG) <> 0, 1, 0)
   or max(BASE_RENDEZETLEN) <> iif(max(BASE_EGYENLEG) <> 0, 1, 0)
order by 1, 2, 3, 4
