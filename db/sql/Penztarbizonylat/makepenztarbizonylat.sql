execute block (IN_SZAMLA_ID integer = :SZAMLA_ID, IN_UZLETIEV_ID integer = :UZLETIEV_ID,
  IN_FKVSZ_PENZTAR varchar(15) = :FKVSZ_PENZTAR, IN_FKVSZ_VEVO varchar(15) = :FKVSZ_VEVO,
  IN_FKVSZ_SZALLITO varchar(15) = :FKVSZ_SZALLITO)
returns (OUT_PENZTARBIZONYLAT_ID integer)
as
  declare variable IRANY smallint;
  declare variable SZAMLASZAM varchar(30);
  declare variable A numeric(18,4);
  declare variable SZARF numeric(18,4);
  declare variable PENZTAR integer;
  declare variable KELTE date;
  declare variable CEG integer;
  declare variable TELEPHELY integer;
  declare variable UTOLAGOS smallint;
  declare variable KIALLITO integer;
  declare variable PARTNER integer;
  declare variable NEV varchar(100);
  declare variable SZPENZNEM integer;
  declare variable SZTIZ smallint;
  declare variable K numeric(18,4);
  declare variable KPENZNEM integer;
  declare variable KARF numeric(18,4);
  declare variable KTIZ smallint;
  declare variable BPENZNEM integer;
  declare variable BARF numeric(18,4);
  declare variable BTIZ smallint;
  declare variable B numeric(18,4);
  declare variable PPENZNEM integer;
  declare variable PARF numeric(18,4);
  declare variable PTIZ smallint;
  declare variable PFKVSZ varchar(15);
  declare variable PTELEPHELY integer;
  declare variable NYITO numeric(18,4);
  declare variable T_FKVSZ varchar(15);
  declare variable K_FKVSZ varchar(15);
  declare variable HPIRANY smallint;
  declare variable CSOP integer;
begin
  /* The petty-cash voucher that settles a cash invoice: a receipt for an outgoing
     invoice, a payment for an incoming one, of the invoice's payable amount (A). The
     voucher is booked in the cash desk's currency; the amounts in the base and the desk
     currency are converted through the invoice rate and the firm's latest rates on the
     issue date (1 where none), each rounded half away from zero at its ledger decimals.
     One item and one ledger line; no voucher when the invoice or its cash desk is
     missing. */
  OUT_PENZTARBIZONYLAT_ID = null;
  select S.IRANY, S.SZAMLASZAM, S.FIZETENDO, S.ARFOLYAM, S.PENZTAR_ID, S.SZ_KELTE, S.CEG_ID, S.TELEPHELY_ID,
         coalesce(S.UTOLAGOSROGZITES, 0), S.USER_ID, S.PARTNER_ID, coalesce(PV.NEV, P.NEV),
         coalesce(S.PENZNEM_ID, 1)
  from SZAMLAK S
  left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
  left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID
  where S.SZAMLA_ID = :IN_SZAMLA_ID
  into :IRANY, :SZAMLASZAM, :A, :SZARF, :PENZTAR, :KELTE, :CEG, :TELEPHELY, :UTOLAGOS, :KIALLITO, :PARTNER, :NEV,
       :SZPENZNEM;
  if (CEG is null or PENZTAR is null) then
  begin
    suspend;
    exit;
  end
  A = coalesce(A, 0);

  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, :SZPENZNEM) into :SZTIZ;
  K = A;
  KPENZNEM = SZPENZNEM;
  KARF = coalesce(SZARF, 1.00);
  KTIZ = SZTIZ;

  BPENZNEM = null;
  select PENZNEM_ID from UZLETIEVEK where UZLETIEV_ID = :IN_UZLETIEV_ID into :BPENZNEM;
  BPENZNEM = coalesce(BPENZNEM, 1);
  if (BPENZNEM = KPENZNEM) then
  begin
    BARF = KARF;
    BTIZ = KTIZ;
  end
  else
  begin
    select OUT_ARFOLYAM from SP_CEG_ARFOLYAM(:CEG, :BPENZNEM, :KELTE) into :BARF;
    select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, :BPENZNEM) into :BTIZ;
  end

  select coalesce(PENZNEM_ID, 1), FOKONYVISZAM, coalesce(ZAROEGYENLEG, 0), TELEPHELY_ID from PENZTARAK
  where PENZTAR_ID = :PENZTAR into :PPENZNEM, :PFKVSZ, :NYITO, :PTELEPHELY;
  if (PPENZNEM = KPENZNEM) then
  begin
    PARF = KARF;
    PTIZ = KTIZ;
  end
  else
  begin
    select OUT_ARFOLYAM from SP_CEG_ARFOLYAM(:CEG, :PPENZNEM, :KELTE) into :PARF;
    select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, :PPENZNEM) into :PTIZ;
  end

  PFKVSZ = coalesce(nullif(trim(PFKVSZ), ''), nullif(trim(IN_FKVSZ_PENZTAR), ''), '381');
  HPIRANY = -IRANY;
  if (HPIRANY = 1) then
  begin
    T_FKVSZ = PFKVSZ;
    K_FKVSZ = coalesce(nullif(trim(IN_FKVSZ_VEVO), ''), '311');
  end
  else
  begin
    T_FKVSZ = coalesce(nullif(trim(IN_FKVSZ_SZALLITO), ''), '454');
    K_FKVSZ = PFKVSZ;
  end

  /* The product is kept at four decimals before the division, so that the scaled
     integers of the division stay within range. */
  if (BPENZNEM = KPENZNEM) then
    B = K;
  else
    B = round(cast(K * KARF as numeric(18,4)) / BARF, BTIZ);
  if (PPENZNEM <> KPENZNEM) then
  begin
    K = round(cast(K * KARF as numeric(18,4)) / PARF, PTIZ);
    KPENZNEM = PPENZNEM;
    KARF = PARF;
    KTIZ = PTIZ;
  end

  OUT_PENZTARBIZONYLAT_ID = next value for GEN_PENZTARBIZONYLAT_ID;
  insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, UTOLAGOS,
    IRANY, KELTE, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KEREKITVE, OSSZEG_KIEGY, NYITOEGYENLEG, MELLEKLET, LEZARVA,
    KIALLITO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE,
    KEREKITES_KONYVEL, KEREKITES_KIEGY, TIPUS, T_MEGNEVEZES, T_PARTNER_ID, INFROM, STORNO, STORNOZOTT)
  values (:OUT_PENZTARBIZONYLAT_ID, :CEG, coalesce(:TELEPHELY, :PTELEPHELY), :IN_UZLETIEV_ID, :PENZTAR, :UTOLAGOS,
    :HPIRANY, :KELTE, :B, :K, :K, :A, :NYITO, 1, 0, coalesce(:KIALLITO, 0), :BPENZNEM, :KPENZNEM, :SZPENZNEM, 0,
    :BTIZ, :KTIZ, :SZTIZ, 2, coalesce(:NEV, ''), :PARTNER, 1, 0, 0);

  CSOP = next value for GEN_HPTETELGAZDESEMCSOPORT_ID;
  insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, GAZDASAGIESEMENY_ID,
    CSOP_MEGNEVEZES, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, OSSZEG_KEREKITVE, ARFOLYAM_BASE, ARFOLYAM_KONYVEL,
    ARFOLYAM_KIEGY, SZAMLA_ID, SZAMLASZAM, SZOVEG)
  values (:CSOP, :OUT_PENZTARBIZONYLAT_ID, null, 'számla kiegyenlítés', :B, :K, :A, :K, :BARF, :KARF,
    coalesce(:SZARF, 1.00), :IN_SZAMLA_ID, :SZAMLASZAM, null);

  insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID,
    GAZDASAGIESEMENYTETEL_ID, T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL,
    OSSZEG_KIEGY, KEREKITO_TETEL)
  values (next value for GEN_PENZTARBIZONYLATTETEL_ID, :OUT_PENZTARBIZONYLAT_ID, :CSOP, null, :T_FKVSZ, :K_FKVSZ,
    null, null, :B, :K, :A, 0);
  suspend;
end
