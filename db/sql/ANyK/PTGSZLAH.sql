select S.TELEPHELY_ID, S.SZAMLASZAM, S.SZ_KELTE,
       case S.SZAMLAJELLEG_ID when 1 then 'NOR' when 2 then 'SZN' when 3 then 'MN' else 'NOR' end as TIPUS,
       case when S.SZAMLAJELLEG_ID in (2, 3) then
         coalesce((select first 1 E.SZAMLASZAM from SZAMLAK E where E.ELLENSZAMLA_ID = S.SZAMLA_ID order by E.SZAMLA_ID),
                  (select E.SZAMLASZAM from SZAMLAK E where E.SZAMLA_ID = S.ELLENSZAMLA_ID))
       end as KAPCS_SZAMLASZAM,
       coalesce(PV.NEV, P.NEV) as VEVO_NEVE,
       substring(trim(coalesce(PCV.IRSZAM, PC.IRSZAM, '') || ' ' || coalesce(PCV.HELYSEG, PC.HELYSEG, '') || ' ' ||
                      coalesce(PCV.UTCA, PC.UTCA, '') || coalesce(' ' || nullif(trim(PK.MEGNEVEZES), ''), '') ||
                      coalesce(' ' || nullif(trim(coalesce(PCV.HAZSZAM, PC.HAZSZAM)), ''), '') ||
                      coalesce(' ' || nullif(trim(coalesce(PCV.EPULET, PC.EPULET)), ''), '') ||
                      coalesce(' ' || nullif(trim(coalesce(PCV.LEPCSOHAZ, PC.LEPCSOHAZ)), ''), '') ||
                      coalesce(' ' || nullif(trim(coalesce(PCV.EMELET, PC.EMELET)), ''), '') ||
                      coalesce(' ' || nullif(trim(coalesce(PCV.AJTO, PC.AJTO)), ''), '')) from 1 for 250) as VEVO_CIME,
       S.PENZNEM_ID, PN.DEVIZANEM as PENZNEM, S.FIZETENDO as OSSZEG,
       coalesce(TV.MEGNEVEZES, T.MEGNEVEZES) as TH_NEV, coalesce(TV.IRSZAM, T.IRSZAM) as TH_IRSZAM,
       coalesce(TV.HELYSEG, T.HELYSEG) as TH_HELYSEG, coalesce(TV.UTCA, T.UTCA) as TH_UTCA,
       TK.MEGNEVEZES as TH_KOZTERJELLEG, iif(TV.TELEPHELYVALTOZAT_ID is null, T.HAZSZAM, TV.HAZSZAM) as TH_HAZSZAM,
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.EPULET, TV.EPULET) as TH_EPULET,
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.LEPCSOHAZ, TV.LEPCSOHAZ) as TH_LEPCSOHAZ,
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.EMELET, TV.EMELET) as TH_EMELET,
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.AJTO, TV.AJTO) as TH_AJTO
from SZAMLAK S
join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID
join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID
left join PCIMEK PC on PC.PCIM_ID = S.PCIM_ID
left join PCIMVALTOZATOK PCV on PCV.PCIMVALTOZAT_ID = S.PCIMVALTOZAT_ID
left join KOZTERJELLEGEK PK on PK.KOZTERJELLEG_ID = iif(PCV.PCIMVALTOZAT_ID is null, PC.KOZTERJELLEG_ID, PCV.KOZTERJELLEG_ID)
join TELEPHELYEK T on T.TELEPHELY_ID = S.TELEPHELY_ID
left join TELEPHELYVALTOZATOK TV on TV.TELEPHELYVALTOZAT_ID = S.TELEPHELYVALTOZAT_ID
left join KOZTERJELLEGEK TK on TK.KOZTERJELLEG_ID = iif(TV.TELEPHELYVALTOZAT_ID is null, T.KOZTERJELLEG_ID, TV.KOZTERJELLEG_ID)
where S.CEG_ID = :CEG_ID and S.LEZARVA = 1 and S.IRANY = -1 and S.ONSZAMLA = 0 and S.SZAMLACSOPORT_ID = 1
  and S.SZ_KELTE between :KEZDETE and :VEGE
  and not exists (select 1 from NAVONLINEINVOICE N where N.SZAMLA_ID = S.SZAMLA_ID)
order by S.TELEPHELY_ID, S.SZ_KELTE, S.SZAMLASZAM
