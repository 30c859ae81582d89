/* The own lines of one invoice for the online-invoice mapping, in their reported order:
   quantities in the base unit, the unit's service code ("PIECE" for a blank unit text or
   a unit without one), the VAT rate with its exemption record, and the advance invoice a
   line settles. */
select
  T.CIKKSZAM,
  BR.AZONOSITO as BR_AZONOSITO,
  BR.TIPUS as BR_TIPUS,
  T.MEGNEVEZES,
  coalesce(T.MENNYISEG_ALAP, T.MENNYISEG) as MENNYISEG,
  T.RAKTAR_ID,
  coalesce(nullif(trim(ME.MEEGYS_ROVID), ''), 'db') as MEEGYS,
  iif(nullif(trim(ME.MEEGYS_ROVID), '') is null, 'PIECE', coalesce(MN.KOD, 'PIECE')) as MEEGYS_NAV,
  T.SZLA_AR,
  AK.KULCS,
  AM.AFKM_KOD,
  AM.AFKM_TIPUS,
  T.KULONBOZETI_ADOZAS,
  T.NETTO,
  T.AFA,
  T.BRUTTO,
  T.KOZV_SZOLGALTATAS,
  iif(coalesce(S.SZAMLAVERSION, 2) = 2 and T.ELLENTETEL_ID is not null, 1, 0) as ISMODIFICATIONLINE,
  T.NOS_LINE_NUMBER,
  T.ELOLEGSZAMLA_ID,
  E.SZAMLASZAM as ELOLEGSZAMLASZAM,
  E.SZ_FIZHAT as ELOLEGSZ_FIZHAT,
  coalesce(E.ARFOLYAM, 1) as ELOLEGARFOLYAM
from SZAMLATETELEK T
join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID
join AFAKULCSOK AK on AK.AFAKULCS_ID = T.AFAKULCS_ID
left join AFAKULCS_MENTESSEG AM on AM.AFAKULCS_MENTESSEG_ID = AK.AFAKULCS_MENTESSEG_ID
left join MEEGYSEGEK ME on ME.MEEGYSEG_ID = T.MEEGYS_ID
left join MEEGYSEGEK MA on MA.MEEGYSEG_ID = coalesce(T.MEEGYSALAP_ID, T.MEEGYS_ID)
left join MEEGYSEGEK_NAV MN on MN.MEEGYSEG_NAV_ID = MA.MEEGYSEG_NAV_ID
left join BESOROLASIRENDEK BR on BR.BESOROLASIREND_ID = T.BESOROLASIREND_ID
left join SZAMLAK E on E.SZAMLA_ID = T.ELOLEGSZAMLA_ID
where T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1
order by coalesce(T.NOS_LINE_NUMBER, T.SZAMLATETEL_ID), T.SZAMLATETEL_ID
