/* The invoices of an e-mail run; the program puts the comma-separated invoice keys (its
   own integers) in place of the mark. The firm's account: the IBAN with the SWIFT code for
   a foreign-type invoice or one that asks for the IBAN, else the domestic number. */
select S.SZAMLA_ID, S.SZAMLASZAM, S.SZ_KELTE, S.SZ_FIZHAT, S.FIZETENDO,
  F.FORM as REPORTNAME,
  P.NEV as PARTNERNEV,
  P.EMAIL as RECIPIENTS,
  coalesce(nullif(trim(PN.DEVIZANEM), ''), 'HUF') as DEVIZANEM,
  N1.CID as LNG1,
  N2.CID as LNG2,
  case
    when CB.CEGBANKSZAMLA_ID is null then null
    when (S.SZAMLATIPUS_ID <> 1 or S.USEIBANWHENEXISTS = 1) and coalesce(trim(CB.BANKSZAMLASZAM_IBAN), '') <> ''
      then trim(CB.BANKSZAMLASZAM_IBAN) || ' Swift kód: ' || coalesce(trim(CB.SWIFTCODE), '')
    else trim(CB.BANKSZAMLASZAM_GIRO)
  end as CEGBANKSZAMLA
from SZAMLAK S
join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
join NYELVEK N1 on N1.NYELV_ID = S.NYELV1_ID
left join NYELVEK N2 on N2.NYELV_ID = S.NYELV2_ID
left join FORMATUMOK F on F.FORMATUM_ID = S.FORMATUM_ID
left join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID
left join CEGBANKSZAMLAK CB on CB.CEGBANKSZAMLA_ID = S.CEGBANKSZAMLA_ID
where S.SZAMLA_ID in (%s)
