select S.SZAMLA_ID, S.SZAMLASZAM, S.SZ_KELTE, S.SZ_TELJIDO, S.SZ_FIZHAT, S.NETTO, S.AFA, S.BRUTTO, S.FIZETENDO,
       PN.DEVIZANEM, FM.MEGNEVEZES as FIZMOD, C.CEGNEV as ELADO_NEV, C.ADOSZAM as ELADO_ADOSZAM,
       iif(PV.PARTNERVALTOZAT_ID is null, P.NEV, PV.NEV) as VEVO_NEV,
       iif(PV.PARTNERVALTOZAT_ID is null, P.ADOSZAM, PV.ADOSZAM) as VEVO_ADOSZAM,
       trim(coalesce(A.P_IRSZAM, '') || ' ' || coalesce(A.P_HELYSEG, '') || ', ' || coalesce(A.P_UTCA, '') || ' ' ||
            coalesce(A.P_KOZTERJELLEG || ' ', '') || coalesce(A.P_HAZSZAM, '')) as VEVO_CIM,
       trim(coalesce(A.C_IRSZAM, '') || ' ' || coalesce(A.C_HELYSEG, '') || ', ' || coalesce(A.C_UTCA, '') || ' ' ||
            coalesce(A.C_KOZTERJELLEG || ' ', '') || coalesce(A.C_HAZSZAM, '')) as ELADO_CIM,
       iif(nullif(trim(C.CSOPADOSZAM), '') is null, 'Adószám: ' || C.ADOSZAM,
           'Csoportazonosító: ' || trim(C.CSOPADOSZAM) || ascii_char(10) || 'Csoporttag adószáma: ' || C.ADOSZAM) ||
       iif(char_length(trim(coalesce(C.EUADOSZAM, ''))) > 1, ascii_char(10) || 'Közösségi adószám: ' || trim(C.EUADOSZAM), '')
         as ELADO_ADOSZAMOK,
       trim(iif(nullif(trim(A.P_CSOPADOSZAM), '') is null,
                iif(nullif(trim(A.P_ADOSZAM), '') is null, '', 'Adószám: ' || trim(A.P_ADOSZAM)),
                'Csoportazonosító: ' || trim(A.P_CSOPADOSZAM) || ascii_char(10) || 'Csoporttag adószáma: ' ||
                trim(coalesce(A.P_ADOSZAM, ''))) ||
            iif(char_length(trim(coalesce(A.P_EUADOSZAM, ''))) > 1,
                ascii_char(10) || 'Közösségi adószám: ' || trim(A.P_EUADOSZAM), '') ||
            iif(nullif(trim(A.P_ADOSZAM_IDEGEN), '') is null, '', ascii_char(10) || 'Adóazonosító: ' ||
                trim(A.P_ADOSZAM_IDEGEN))) as VEVO_ADOSZAMOK,
       coalesce(CBV.BANKSZAMLASZAM_GIRO, CB.BANKSZAMLASZAM_GIRO) as ELADO_BANKSZAMLA,
       iif(coalesce(S.USEIBANWHENEXISTS, 0) = 1, coalesce(CBV.BANKSZAMLASZAM_IBAN, CB.BANKSZAMLASZAM_IBAN), null)
         as ELADO_IBAN,
       trim(coalesce('Bankszámlaszám: ' || trim(coalesce(CBV.BANKSZAMLASZAM_GIRO, CB.BANKSZAMLASZAM_GIRO)), '') ||
            coalesce(ascii_char(10) || 'IBAN: ' || iif(coalesce(S.USEIBANWHENEXISTS, 0) = 1,
                     nullif(trim(coalesce(CBV.BANKSZAMLASZAM_IBAN, CB.BANKSZAMLASZAM_IBAN)), ''), null), ''))
         as ELADO_BANKSZOVEG,
       S.SZAMLAJELLEG_ID, S.SZAMLACSOPORT_ID, coalesce(S.FORDITOTTAFA, 0) as FORDITOTTAFA, coalesce(S.ARFOLYAM, 1) as ARFOLYAM,
       cast(S.AFA * iif(PN.DEVIZANEM = 'HUF', 1, coalesce(S.ARFOLYAM, 1)) as numeric(18,2)) as AFA_HUF,
       case when S.SZAMLAJELLEG_ID = 2 then 'SZTORNÓ SZÁMLA' when S.SZAMLAJELLEG_ID = 3 then 'HELYESBÍTŐ SZÁMLA'
            when S.SZAMLACSOPORT_ID = 2 then 'PROFORMA SZÁMLA' when S.ELOLEG = 1 then 'ELŐLEGSZÁMLA'
            else 'SZÁMLA' end as CIM,
       case when S.SZAMLAJELLEG_ID = 2 then
              'Az eredeti számla sztornója. Az eredeti számla sorszáma: ' || coalesce(O.SZAMLASZAM, '') ||
              coalesce(', kelte: ' || lpad(extract(year from O.SZ_KELTE), 4, '0') || '.' ||
                       lpad(extract(month from O.SZ_KELTE), 2, '0') || '.' || lpad(extract(day from O.SZ_KELTE), 2, '0') ||
                       '.', '') ||
              coalesce(ascii_char(10) || 'A sztornózás oka: ' || nullif(trim(S.STORNOZASOKA), ''), '')
            when S.SZAMLAJELLEG_ID = 3 then
              'Az eredeti számlát módosító okirat. A módosított számla sorszáma: ' || coalesce(O.SZAMLASZAM, '')
            else '' end as HIVATKOZAS,
       trim(iif(coalesce(S.FORDITOTTAFA, 0) = 1, 'Fordított adózás', '') ||
            coalesce(iif(coalesce(S.FORDITOTTAFA, 0) = 1, ascii_char(10), '') ||
                     (select list(distinct AM.AFKM_LEIRAS, ascii_char(10)) from SZAMLATETELEK T
                      join AFAKULCSOK K on K.AFAKULCS_ID = T.AFAKULCS_ID
                      join AFAKULCS_MENTESSEG AM on AM.AFAKULCS_MENTESSEG_ID = K.AFAKULCS_MENTESSEG_ID
                      where T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1 and nullif(trim(AM.AFKM_LEIRAS), '') is not null),
                     '')) as ADOZASI_MEGJEGYZES
from SZAMLAK S
join CEGEK C on C.CEG_ID = S.CEG_ID
join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID
left join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID
left join FIZETESIMODOK FM on FM.FIZETESIMOD_ID = S.FIZMOD_ID
left join CEGBANKSZAMLAK CB on CB.CEGBANKSZAMLA_ID = S.CEGBANKSZAMLA_ID
left join CEGBANKSZAMLAVALTOZATOK CBV on CBV.CEGBANKSZAMLAVALTOZAT_ID = S.CEGBANKSZAMLAVALTOZAT_ID
left join SZAMLAK O on O.SZAMLA_ID = (select G.OUT_SZAMLA_ID from SP_GETORIGSZAMLA(S.SZAMLA_ID) G)
left join (
  select X.SZAMLA_ID,
         iif(TV.TELEPHELYVALTOZAT_ID is null, T.IRSZAM, TV.IRSZAM) as C_IRSZAM,
         iif(TV.TELEPHELYVALTOZAT_ID is null, T.HELYSEG, TV.HELYSEG) as C_HELYSEG,
         iif(TV.TELEPHELYVALTOZAT_ID is null, T.UTCA, TV.UTCA) as C_UTCA,
         CK.MEGNEVEZES as C_KOZTERJELLEG,
         iif(TV.TELEPHELYVALTOZAT_ID is null, T.HAZSZAM, TV.HAZSZAM) as C_HAZSZAM,
         iif(PCV.PCIMVALTOZAT_ID is null, PC.IRSZAM, PCV.IRSZAM) as P_IRSZAM,
         iif(PCV.PCIMVALTOZAT_ID is null, PC.HELYSEG, PCV.HELYSEG) as P_HELYSEG,
         iif(PCV.PCIMVALTOZAT_ID is null, PC.UTCA, PCV.UTCA) as P_UTCA,
         PK.MEGNEVEZES as P_KOZTERJELLEG,
         iif(PCV.PCIMVALTOZAT_ID is null, PC.HAZSZAM, PCV.HAZSZAM) as P_HAZSZAM,
         iif(PV2.PARTNERVALTOZAT_ID is null, P2.ADOSZAM, PV2.ADOSZAM) as P_ADOSZAM,
         iif(PV2.PARTNERVALTOZAT_ID is null, P2.CSOPADOSZAM, PV2.CSOPADOSZAM) as P_CSOPADOSZAM,
         iif(PV2.PARTNERVALTOZAT_ID is null, P2.EUADOSZAM, PV2.EUADOSZAM) as P_EUADOSZAM,
         iif(PV2.PARTNERVALTOZAT_ID is null, P2.ADOSZAM_IDEGEN, PV2.ADOSZAM_IDEGEN) as P_ADOSZAM_IDEGEN
  from SZAMLAK X
  join PARTNEREK P2 on P2.PARTNER_ID = X.PARTNER_ID
  left join PARTNERVALTOZATOK PV2 on PV2.PARTNERVALTOZAT_ID = X.PARTNERVALTOZAT_ID
  left join TELEPHELYEK T on T.TELEPHELY_ID = X.TELEPHELY_ID
  left join TELEPHELYVALTOZATOK TV on TV.TELEPHELYVALTOZAT_ID = X.TELEPHELYVALTOZAT_ID
  left join KOZTERJELLEGEK CK on CK.KOZTERJELLEG_ID = iif(TV.TELEPHELYVALTOZAT_ID is null, T.KOZTERJELLEG_ID,
                                                          TV.KOZTERJELLEG_ID)
  left join PCIMEK PC on PC.PCIM_ID = X.PCIM_ID
  left join PCIMVALTOZATOK PCV on PCV.PCIMVALTOZAT_ID = X.PCIMVALTOZAT_ID
  left join KOZTERJELLEGEK PK on PK.KOZTERJELLEG_ID = iif(PCV.PCIMVALTOZAT_ID is null, PC.KOZTERJELLEG_ID,
                                                          PCV.KOZTERJELLEG_ID)
  where X.SZAMLA_ID = :IN_SZAMLA_ID) A on A.SZAMLA_ID = S.SZAMLA_ID
where S.SZAMLA_ID = :IN_SZAMLA_ID
