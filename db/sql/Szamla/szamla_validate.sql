/* The invoice's partner data as the closing check reads it: the partner version and the
   billing-address version the invoice keeps, the partner and address rows where the invoice
   has no version yet. IN_CEGADAT 1 (self-billing, the firm's own data) gives no row here. */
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
