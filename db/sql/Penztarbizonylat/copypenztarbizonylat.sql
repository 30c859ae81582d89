execute block (IN_ID integer = :PENZTARBIZONYLAT_ID) returns (OUT_PENZTARBIZONYLAT_ID integer)
as
  declare variable KIALLITO integer;
begin
  /* A copy of a voucher as a new open one: dated now, the cash desk's current balance as
     opening balance, issued by the user of this connection's latest login (the source's
     issuer when there is none); number, serial, sequence, settlement number, origin and
     closing period are not copied. Every item and each item's lines under new keys. */
  OUT_PENZTARBIZONYLAT_ID = null;
  if (not exists(select 1 from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :IN_ID)) then
  begin
    suspend;
    exit;
  end
  select first 1 USER_ID from LOGINLOGS where CONNECTION_ID = current_connection order by LOGIN_TIME desc
  into :KIALLITO;
  OUT_PENZTARBIZONYLAT_ID = next value for GEN_PENZTARBIZONYLAT_ID;
  insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, UTOLAGOS,
    IRANY, KELTE, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, OSSZEG_KEREKITVE, NYITOEGYENLEG, MELLEKLET, LEZARVA,
    KIALLITO_ID, UTALVANYOZO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF,
    KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY, TIPUS, T_MEGNEVEZES, T_SZEMELY_ID, T_PARTNER_ID,
    T_CEGBANKSZAMLA_ID, T_PENZTAR_ID, STORNO, STORNOZOTT)
  select :OUT_PENZTARBIZONYLAT_ID, B.CEG_ID, B.TELEPHELY_ID, B.UZLETIEV_ID, B.PENZTAR_ID, B.UTOLAGOS, B.IRANY,
    current_date, B.OSSZEG_BASE, B.OSSZEG_KONYVEL, B.OSSZEG_KIEGY, B.OSSZEG_KEREKITVE, coalesce(P.ZAROEGYENLEG, 0),
    B.MELLEKLET, 0, coalesce(:KIALLITO, B.KIALLITO_ID), B.UTALVANYOZO_ID, B.BASEPENZNEM_ID, B.KONYVELPENZNEM_ID,
    B.KIEGYPENZNEM_ID, B.KEREKITES_HUF, B.KEREKITES_BASE, B.KEREKITES_KONYVEL, B.KEREKITES_KIEGY, B.TIPUS,
    B.T_MEGNEVEZES, B.T_SZEMELY_ID, B.T_PARTNER_ID, B.T_CEGBANKSZAMLA_ID, B.T_PENZTAR_ID, 0, 0
  from PENZTARBIZONYLATOK B join PENZTARAK P on P.PENZTAR_ID = B.PENZTAR_ID
  where B.PENZTARBIZONYLAT_ID = :IN_ID;
  execute procedure SP_HP_TETELMASOLAS(:IN_ID, :OUT_PENZTARBIZONYLAT_ID, 1);
  suspend;
end
