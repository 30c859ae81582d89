/* The data the closing check validates. IN_CEGADAT 0: the invoice's partner version and
   billing-address version (the partner and address rows where the invoice has no version
   yet). IN_CEGADAT 1 (self-billing: the partner issues the invoice in the firm's name): the
   firm's own data and the issuing site's version (the site row where there is none), with
   no representative. */
select P.KEPVISELO, coalesce(PV.JELLEG, P.JELLEG) as JELLEG, coalesce(PV.ADOSZAM, P.ADOSZAM) as ADOSZAM,
       coalesce(PV.EUADOSZAM, P.EUADOSZAM) as EUADOSZAM, coalesce(PV.CSOPADOSZAM, P.CSOPADOSZAM) as CSOPADOSZAM,
       coalesce(PV.ADOSZAM_IDEGEN, P.ADOSZAM_IDEGEN) as ADOSZAM_IDEGEN, P.VALLIGSZAM,
       coalesce(CV.ORSZAG_ID, C.ORSZAG_ID) as ORSZAG_ID, coalesce(CV.IRSZAM, C.IRSZAM) as IRSZAM,
       coalesce(CV.HELYSEG, C.HELYSEG) as HELYSEG, coalesce(CV.UTCA, C.UTCA) as UTCA, K.MEGNEVEZES as KOZTERJELLEG,
       coalesce(CV.HAZSZAM, C.HAZSZAM) as HAZSZAM, coalesce(CV.EPULET, C.EPULET) as EPULET,
       coalesce(CV.LEPCSOHAZ, C.LEPCSOHAZ) as LEPCSOHAZ, coalesce(CV.EMELET, C.EMELET) as EMELET,
       coalesce(CV.AJTO, C.AJTO) as AJTO
from SZAMLAK S
join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID
left join PCIMEK C on C.PCIM_ID = S.PCIM_ID
left join PCIMVALTOZATOK CV on CV.PCIMVALTOZAT_ID = S.PCIMVALTOZAT_ID
left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = coalesce(CV.KOZTERJELLEG_ID, C.KOZTERJELLEG_ID)
where S.SZAMLA_ID = :SZAMLA_ID and cast(:IN_CEGADAT as smallint) = 0
union all
select cast(null as varchar(70)), F.JELLEG, F.ADOSZAM, F.EUADOSZAM, F.CSOPADOSZAM, cast(null as varchar(20)),
       F.VALLIGSZAM,
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.ORSZAG_ID, TV.ORSZAG_ID), coalesce(TV.IRSZAM, T.IRSZAM),
       coalesce(TV.HELYSEG, T.HELYSEG), coalesce(TV.UTCA, T.UTCA), K.MEGNEVEZES,
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.HAZSZAM, TV.HAZSZAM),
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.EPULET, TV.EPULET),
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.LEPCSOHAZ, TV.LEPCSOHAZ),
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.EMELET, TV.EMELET),
       iif(TV.TELEPHELYVALTOZAT_ID is null, T.AJTO, TV.AJTO)
from SZAMLAK S
join CEGEK F on F.CEG_ID = S.CEG_ID
join TELEPHELYEK T on T.TELEPHELY_ID = S.TELEPHELY_ID
left join TELEPHELYVALTOZATOK TV on TV.TELEPHELYVALTOZAT_ID = S.TELEPHELYVALTOZAT_ID
left join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID =
  iif(TV.TELEPHELYVALTOZAT_ID is null, T.KOZTERJELLEG_ID, TV.KOZTERJELLEG_ID)
where S.SZAMLA_ID = :SZAMLA_ID and cast(:IN_CEGADAT as smallint) = 1
