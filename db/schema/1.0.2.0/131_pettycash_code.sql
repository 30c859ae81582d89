/* Petty cash: the number blocks of the cash desks, voucher closing, reversal and the
   advance-settlement numbers.

   Number blocks. Every cash desk has a receipt block (document type 18, prefix "B-"
   followed by the desk's code) and a payment block (type 19, prefix "K-" and the code),
   suffix "%EV%", serial width 5, so a voucher number reads "B-01-00001/2026": it always
   ends in "/" and the four-digit year. A desk without a code uses its key in place of
   the code, so two desks never share a prefix. PENZTARAK_BI_BIZONYLATSZAM makes both
   blocks of a new desk in the firm's document year and sets BE_BIZONYLATSZAM_ID and
   KI_BIZONYLATSZAM_ID. A block of another year is a sibling: same firm, type, prefix and
   suffix; the closing makes it when a voucher of that year first needs it.

   Gapless numbers. No voucher or settlement number comes from a generator: the serial is
   a counter row updated inside the closing transaction after the row was locked, so
   every closing of one cash desk waits for the previous one to commit or roll back, and
   a rollback gives the serial back. */

set term ^ ;

/* SP_FOKONYVTIZEDES: the ledger decimals of a currency for a firm. The home currency
   (1) is booked in whole forints; any other currency at its change decimals
   (PENZNEMEK.VALTOEGYSEG). The firm is part of the contract for firms that keep other
   decimals; this schema has none. An unknown currency gives 0. */
create or alter procedure SP_FOKONYVTIZEDES (IN_CEG_ID integer, IN_PENZNEM_ID integer)
returns (FOKONYVTIZEDES smallint)
as
begin
  FOKONYVTIZEDES = 0;
  if (coalesce(IN_PENZNEM_ID, 1) <> 1) then
    select coalesce(VALTOEGYSEG, 0) from PENZNEMEK where PENZNEM_ID = :IN_PENZNEM_ID into :FOKONYVTIZEDES;
  FOKONYVTIZEDES = coalesce(FOKONYVTIZEDES, 0);
  suspend;
end^

/* SP_PENZTAR_UJTOMB: a new open petty-cash block of the firm and year, serials from 1. */
create or alter procedure SP_PENZTAR_UJTOMB (IN_CEG_ID integer, IN_EV smallint, IN_TIPUS integer,
  IN_ELOTAG varchar(10), IN_UTOTAG varchar(10), IN_HOSSZ integer)
returns (OUT_BIZONYLATSZAM_ID integer)
as
begin
  OUT_BIZONYLATSZAM_ID = next value for GEN_BIZONYLATSZAM_ID;
  insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, SORSZAM,
                               SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA)
  values (:OUT_BIZONYLATSZAM_ID, :IN_CEG_ID, :IN_EV, :IN_TIPUS, 1, 1, coalesce(:IN_HOSSZ, 5), :IN_ELOTAG,
          :IN_UTOTAG, 0, 1, 0);
end^

/* SP_PENZTAR_TOMB: the open block of the given year that belongs with a desk's block:
   the block itself when it is of that year and open, else its open sibling of that year
   (lowest key), else a new sibling. Callers lock the cash desk first, so two closings
   never make the same sibling twice. */
create or alter procedure SP_PENZTAR_TOMB (IN_BIZONYLATSZAM_ID integer, IN_EV smallint)
returns (OUT_BIZONYLATSZAM_ID integer)
as
declare variable CEG integer;
declare variable EV smallint;
declare variable TIPUS integer;
declare variable ELOTAG varchar(10);
declare variable UTOTAG varchar(10);
declare variable HOSSZ integer;
declare variable LEZARVA smallint;
begin
  select CEG_ID, EV, BIZONYLATTIPUS_ID, ELOTAG, UTOTAG, SORSZAMHOSSZ, LEZARVA from BIZONYLATSZAMOK
  where BIZONYLATSZAM_ID = :IN_BIZONYLATSZAM_ID
  into :CEG, :EV, :TIPUS, :ELOTAG, :UTOTAG, :HOSSZ, :LEZARVA;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A pénztár bizonylattömbje nem található!';
  if (EV = IN_EV and LEZARVA = 0) then
    OUT_BIZONYLATSZAM_ID = IN_BIZONYLATSZAM_ID;
  else
  begin
    OUT_BIZONYLATSZAM_ID = null;
    select first 1 BIZONYLATSZAM_ID from BIZONYLATSZAMOK
    where CEG_ID = :CEG and EV = :IN_EV and BIZONYLATTIPUS_ID = :TIPUS and LEZARVA = 0
      and ELOTAG is not distinct from :ELOTAG and UTOTAG is not distinct from :UTOTAG
    order by BIZONYLATSZAM_ID
    into :OUT_BIZONYLATSZAM_ID;
    if (OUT_BIZONYLATSZAM_ID is null) then
      execute procedure SP_PENZTAR_UJTOMB(:CEG, :IN_EV, :TIPUS, :ELOTAG, :UTOTAG, :HOSSZ)
        returning_values :OUT_BIZONYLATSZAM_ID;
  end
  suspend;
end^

create or alter trigger PENZTARAK_BI_BIZONYLATSZAM for PENZTARAK
active before insert position 5
as
declare variable EV smallint;
declare variable KOD varchar(8);
begin
  if (new.PENZTAR_ID is null) then
    new.PENZTAR_ID = next value for GEN_PENZTAR_ID;
  select BIZONYLAT_EV from CEGEK where CEG_ID = new.CEG_ID into :EV;
  EV = coalesce(EV, extract(year from current_date));
  KOD = coalesce(nullif(trim(new.PENZTARKOD), ''), cast(new.PENZTAR_ID as varchar(8)));
  if (new.BE_BIZONYLATSZAM_ID is null) then
    execute procedure SP_PENZTAR_UJTOMB(new.CEG_ID, :EV, 18, 'B-' || :KOD, '%EV%', 5)
      returning_values new.BE_BIZONYLATSZAM_ID;
  if (new.KI_BIZONYLATSZAM_ID is null) then
    execute procedure SP_PENZTAR_UJTOMB(new.CEG_ID, :EV, 19, 'K-' || :KOD, '%EV%', 5)
      returning_values new.KI_BIZONYLATSZAM_ID;
end^

/* A register that writes a desk row back without its block keys keeps them: the keys are
   the database's. */
create or alter trigger PENZTARAK_BU_BIZONYLATSZAM for PENZTARAK
active before update position 5
as
begin
  new.BE_BIZONYLATSZAM_ID = coalesce(new.BE_BIZONYLATSZAM_ID, old.BE_BIZONYLATSZAM_ID);
  new.KI_BIZONYLATSZAM_ID = coalesce(new.KI_BIZONYLATSZAM_ID, old.KI_BIZONYLATSZAM_ID);
end^

/* SP_GEN_BIZONYLATSZAM2: the next number of a document-number block in the caller's
   transaction. The block row is locked before it is read; the number is the block's
   sample number (MINTA) and the serial moves on by one. A missing or closed block is
   refused. */
create or alter procedure SP_GEN_BIZONYLATSZAM2 (IN_BIZONYLATSZAM_ID integer)
returns (OUT_BIZONYLATSZAM varchar(30), OUT_SORSZAM integer)
as
declare variable LEZARVA smallint;
begin
  update BIZONYLATSZAMOK set SORSZAM = SORSZAM where BIZONYLATSZAM_ID = :IN_BIZONYLATSZAM_ID;
  select LEZARVA, coalesce(SORSZAM, KEZDOSORSZAM), MINTA from BIZONYLATSZAMOK
  where BIZONYLATSZAM_ID = :IN_BIZONYLATSZAM_ID
  into :LEZARVA, :OUT_SORSZAM, :OUT_BIZONYLATSZAM;
  if (LEZARVA is null) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylattömb nem található!';
  if (LEZARVA <> 0) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylattömb le van zárva!';
  update BIZONYLATSZAMOK set SORSZAM = :OUT_SORSZAM + 1, UTOLSOHASZNALAT = current_timestamp,
    HASZNALATBAVETEL = coalesce(HASZNALATBAVETEL, current_timestamp)
  where BIZONYLATSZAM_ID = :IN_BIZONYLATSZAM_ID;
  suspend;
end^

/* SP_PENZTARBIZONYLATLEZAR: closes one voucher inside the caller's (wait) transaction.
   1. The voucher row is locked; a missing or closed voucher is refused.
   2. The cash desk row is locked: closings of one desk queue here, so the opening
      balance, the serial and the sequence of each closing see the previous one whole.
   3. A voucher not recorded afterwards (UTOLAGOS = 0) is numbered from the desk's block
      of its direction (receipt BE_, payment KI_BIZONYLATSZAM_ID), or that block's
      sibling of the voucher's year (SP_PENZTAR_TOMB), through SP_GEN_BIZONYLATSZAM2.
      One recorded afterwards keeps the number typed for it.
   4. The voucher gets LEZARVA 1, its number and serial, NYITOEGYENLEG = the desk's
      balance before it, the next SORREND, and the desk's open closing period when it
      has none; the desk's ZAROEGYENLEG moves by IRANY * OSSZEG_KEREKITVE.
   Any failure leaves everything to the caller's rollback.
   It changes data, so it is executable only (EXECUTE PROCEDURE, the number in its output
   parameter): with SUSPEND in a body that changes data the engine's savepoints around the
   suspended row can lose or keep the wrong part of its work when a statement fails (a
   lock conflict at the desk under concurrent closings: a call came back without its row,
   or with a number while the voucher stayed open). It also checks its own work: the lock
   and the closing update must each touch the row and the row must read back closed with
   its number; otherwise it raises and the caller's transaction rolls back whole. */
create or alter procedure SP_PENZTARBIZONYLATLEZAR (IN_PENZTARBIZONYLAT_ID integer)
returns (OUT_BIZONYLATSZAM varchar(30))
as
declare variable PENZTAR integer;
declare variable IRANY smallint;
declare variable UTOLAGOS smallint;
declare variable LEZARVA smallint;
declare variable KELTE date;
declare variable OSSZEG numeric(18,4);
declare variable SORSZAM integer;
declare variable BIZ integer;
declare variable BE_BIZ integer;
declare variable KI_BIZ integer;
declare variable EGYENLEG numeric(18,4);
declare variable ZARAS integer;
declare variable KESZ varchar(30);
begin
  update PENZTARBIZONYLATOK set PENZTARBIZONYLAT_ID = PENZTARBIZONYLAT_ID
  where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID;
  if (row_count <> 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat nem található!';
  select PENZTAR_ID, IRANY, UTOLAGOS, LEZARVA, KELTE, OSSZEG_KEREKITVE, BIZONYLATSZAM, SORSZAM
  from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID
  into :PENZTAR, :IRANY, :UTOLAGOS, :LEZARVA, :KELTE, :OSSZEG, :OUT_BIZONYLATSZAM, :SORSZAM;
  if (PENZTAR is null) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat nem található!';
  if (LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat már le van zárva!';

  update PENZTARAK set ZAROEGYENLEG = ZAROEGYENLEG where PENZTAR_ID = :PENZTAR;
  select coalesce(ZAROEGYENLEG, 0), BE_BIZONYLATSZAM_ID, KI_BIZONYLATSZAM_ID from PENZTARAK
  where PENZTAR_ID = :PENZTAR into :EGYENLEG, :BE_BIZ, :KI_BIZ;

  if (UTOLAGOS = 0) then
  begin
    BIZ = iif(IRANY = 1, BE_BIZ, KI_BIZ);
    if (BIZ is null) then
      exception EXP_ORVENA_EXCEPTION 'A pénztárnak nincs bizonylattömbje!';
    execute procedure SP_PENZTAR_TOMB(:BIZ, extract(year from :KELTE)) returning_values :BIZ;
    execute procedure SP_GEN_BIZONYLATSZAM2(:BIZ) returning_values :OUT_BIZONYLATSZAM, :SORSZAM;
  end

  ZARAS = null;
  select first 1 PENZTARZARAS_ID from PENZTARZARASOK where PENZTAR_ID = :PENZTAR and ZARAS is null
  order by PENZTARZARAS_ID desc into :ZARAS;
  update PENZTARBIZONYLATOK set LEZARVA = 1, BIZONYLATSZAM = :OUT_BIZONYLATSZAM, SORSZAM = :SORSZAM,
    NYITOEGYENLEG = :EGYENLEG, SORREND = next value for GEN_HPLEZARTSORREND_ID,
    PENZTARZARAS_ID = coalesce(PENZTARZARAS_ID, :ZARAS)
  where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID;
  if (row_count <> 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat lezárása nem sikerült: a bizonylat nyitva maradt!';
  update PENZTARAK set ZAROEGYENLEG = :EGYENLEG + :IRANY * :OSSZEG where PENZTAR_ID = :PENZTAR;

  LEZARVA = null;
  KESZ = null;
  select LEZARVA, BIZONYLATSZAM from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID
  into :LEZARVA, :KESZ;
  if (LEZARVA is distinct from 1 or coalesce(trim(KESZ), '') = '' or KESZ is distinct from OUT_BIZONYLATSZAM) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat lezárása nem sikerült: a bizonylat nyitva maradt!';
end^

/* SP_HP_TETELMASOLAS: every item of a voucher and each item's ledger lines
   copied onto another voucher under new keys, amounts times IN_SZORZO (1 a copy, -1 a
   reversal), in key order. */
create or alter procedure SP_HP_TETELMASOLAS (IN_FROM_ID integer, IN_TO_ID integer, IN_SZORZO smallint)
as
declare variable CSOP integer;
declare variable UJCSOP integer;
begin
  for select HPTETELGAZDESEMCSOPORT_ID from HPTETELGAZDESEMCSOPORTOK where PENZTARBIZONYLAT_ID = :IN_FROM_ID
      order by HPTETELGAZDESEMCSOPORT_ID into :CSOP
  do
  begin
    UJCSOP = next value for GEN_HPTETELGAZDESEMCSOPORT_ID;
    insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, GAZDASAGIESEMENY_ID,
      CSOP_MEGNEVEZES, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KEREKITVE, OSSZEG_KIEGY, ARFOLYAM_BASE,
      ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY, SZAMLA_ID, SZAMLASZAM, SZOVEG)
    select :UJCSOP, :IN_TO_ID, GAZDASAGIESEMENY_ID, CSOP_MEGNEVEZES, :IN_SZORZO * OSSZEG_BASE,
      :IN_SZORZO * OSSZEG_KONYVEL, :IN_SZORZO * OSSZEG_KEREKITVE, :IN_SZORZO * OSSZEG_KIEGY, ARFOLYAM_BASE,
      ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY, SZAMLA_ID, SZAMLASZAM, SZOVEG
    from HPTETELGAZDESEMCSOPORTOK where HPTETELGAZDESEMCSOPORT_ID = :CSOP;
    insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID,
      GAZDASAGIESEMENYTETEL_ID, T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL,
      OSSZEG_KIEGY, KEREKITO_TETEL, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID)
    select next value for GEN_PENZTARBIZONYLATTETEL_ID, :IN_TO_ID, :UJCSOP, GAZDASAGIESEMENYTETEL_ID, T_FKVSZ,
      K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, :IN_SZORZO * OSSZEG_BASE, :IN_SZORZO * OSSZEG_KONYVEL,
      :IN_SZORZO * OSSZEG_KIEGY, KEREKITO_TETEL, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID
    from PENZTARBIZONYLATTETELEK where HPTETELGAZDESEMCSOPORT_ID = :CSOP
    order by PENZTARBIZONYLATTETEL_ID;
  end
end^

/* SP_CEG_ARFOLYAM: the firm's latest central rate (DEVKER_ID 0) of a currency dated on
   or before the day; 1 when there is none. */
create or alter procedure SP_CEG_ARFOLYAM (IN_CEG_ID integer, IN_PENZNEM_ID integer, IN_DATUM date)
returns (OUT_ARFOLYAM numeric(18,4))
as
begin
  OUT_ARFOLYAM = null;
  select first 1 ARFOLYAM from ARFOLYAMOK
  where CEG_ID = :IN_CEG_ID and PENZNEM_ID = :IN_PENZNEM_ID and DEVKER_ID = 0 and DATUM <= :IN_DATUM
  order by DATUM desc into :OUT_ARFOLYAM;
  OUT_ARFOLYAM = coalesce(OUT_ARFOLYAM, 1.00);
  suspend;
end^

/* SP_STORNOPENZTARBIZONYLAT: the reversal of a closed voucher, in the caller's
   transaction. Only a closed voucher that is neither a reversal nor reversed already can
   be reversed; the row is locked first. The reversal is a new open voucher (STORNO 1) of
   the same desk and direction with every amount negated, so closing it moves the balance
   back; dated today (business year of today when the firm has one, else the original's),
   issued by IN_KIALLITO_ID, numbered at its own closing (UTOLAGOS 0), its items and
   ledger lines copied with negated amounts under new keys. The original is marked
   STORNOZOTT. The caller closes the reversal in the same transaction, so either both
   happen or neither. */
create or alter procedure SP_STORNOPENZTARBIZONYLAT (IN_HP_ID integer, IN_KIALLITO_ID integer)
returns (OUT_HP_ID integer)
as
declare variable LEZARVA smallint;
declare variable STORNO smallint;
declare variable STORNOZOTT smallint;
declare variable CEG integer;
declare variable PENZTAR integer;
declare variable EV integer;
begin
  update PENZTARBIZONYLATOK set PENZTARBIZONYLAT_ID = PENZTARBIZONYLAT_ID where PENZTARBIZONYLAT_ID = :IN_HP_ID;
  select LEZARVA, STORNO, STORNOZOTT, CEG_ID, PENZTAR_ID, UZLETIEV_ID from PENZTARBIZONYLATOK
  where PENZTARBIZONYLAT_ID = :IN_HP_ID into :LEZARVA, :STORNO, :STORNOZOTT, :CEG, :PENZTAR, :EV;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat nem található!';
  if (LEZARVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Csak lezárt pénztárbizonylat sztornózható!';
  if (STORNO = 1) then
    exception EXP_ORVENA_EXCEPTION 'Sztornó pénztárbizonylat nem sztornózható!';
  if (STORNOZOTT = 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat már sztornózva van!';
  select first 1 UZLETIEV_ID from UZLETIEVEK
  where CEG_ID = :CEG and current_date between KEZDETE and VEGE and LEZARVA = 0
  into :EV;

  OUT_HP_ID = next value for GEN_PENZTARBIZONYLAT_ID;
  insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, UTOLAGOS,
    IRANY, KELTE, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, OSSZEG_KEREKITVE, NYITOEGYENLEG, MELLEKLET, LEZARVA,
    KIALLITO_ID, UTALVANYOZO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF,
    KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY, TIPUS, T_MEGNEVEZES, T_SZEMELY_ID, T_PARTNER_ID,
    T_CEGBANKSZAMLA_ID, T_PENZTAR_ID, STORNO, STORNOZOTT)
  select :OUT_HP_ID, B.CEG_ID, B.TELEPHELY_ID, :EV, B.PENZTAR_ID, 0, B.IRANY, current_date, -B.OSSZEG_BASE,
    -B.OSSZEG_KONYVEL, -B.OSSZEG_KIEGY, -B.OSSZEG_KEREKITVE, coalesce(P.ZAROEGYENLEG, 0), B.MELLEKLET, 0,
    :IN_KIALLITO_ID, B.UTALVANYOZO_ID, B.BASEPENZNEM_ID, B.KONYVELPENZNEM_ID, B.KIEGYPENZNEM_ID,
    B.KEREKITES_HUF, B.KEREKITES_BASE, B.KEREKITES_KONYVEL, B.KEREKITES_KIEGY, B.TIPUS, B.T_MEGNEVEZES,
    B.T_SZEMELY_ID, B.T_PARTNER_ID, B.T_CEGBANKSZAMLA_ID, B.T_PENZTAR_ID, 1, 0
  from PENZTARBIZONYLATOK B join PENZTARAK P on P.PENZTAR_ID = B.PENZTAR_ID
  where B.PENZTARBIZONYLAT_ID = :IN_HP_ID;

  execute procedure SP_HP_TETELMASOLAS(:IN_HP_ID, :OUT_HP_ID, -1);

  update PENZTARBIZONYLATOK set STORNOZOTT = 1 where PENZTARBIZONYLAT_ID = :IN_HP_ID;
  suspend;
end^

/* SP_GETHPELSZAMBIZSZAM: the next advance-settlement number of a firm for a year,
   "ELSZ-" + the serial padded to five digits + "/" + the year (ELSZ-00001/2026). The
   counter row of the firm and year is locked by its update (or made with serial 1), in
   the caller's transaction, so a rollback gives the number back. */
create or alter procedure SP_GETHPELSZAMBIZSZAM (IN_CEG_ID integer, IN_EV integer)
returns (OUT_BIZONYLATSZAM varchar(30))
as
declare variable SORSZAM integer;
begin
  update HPELSZAMBIZSZAM_SORSZAMOK set SORSZAM = SORSZAM + 1 where CEG_ID = :IN_CEG_ID and EV = :IN_EV;
  if (row_count = 0) then
    insert into HPELSZAMBIZSZAM_SORSZAMOK (CEG_ID, EV, SORSZAM) values (:IN_CEG_ID, :IN_EV, 1);
  select SORSZAM from HPELSZAMBIZSZAM_SORSZAMOK where CEG_ID = :IN_CEG_ID and EV = :IN_EV into :SORSZAM;
  OUT_BIZONYLATSZAM = 'ELSZ-' || lpad(cast(SORSZAM as varchar(11)), 5, '0') || '/' || cast(IN_EV as varchar(6));
  suspend;
end^

/* The totals of an open voucher are the sums of its items; a closed voucher's totals
   stay as they were when its balance was moved. */
create or alter trigger HPTETELGAZDESEMCSOPORTOK_OSSZEG for HPTETELGAZDESEMCSOPORTOK
active after insert or update or delete position 10
as
declare variable ID integer;
begin
  ID = iif(deleting, old.PENZTARBIZONYLAT_ID, new.PENZTARBIZONYLAT_ID);
  update PENZTARBIZONYLATOK B set
    OSSZEG_BASE = coalesce((select sum(H.OSSZEG_BASE) from HPTETELGAZDESEMCSOPORTOK H
                            where H.PENZTARBIZONYLAT_ID = :ID), 0),
    OSSZEG_KONYVEL = coalesce((select sum(H.OSSZEG_KONYVEL) from HPTETELGAZDESEMCSOPORTOK H
                               where H.PENZTARBIZONYLAT_ID = :ID), 0),
    OSSZEG_KIEGY = (select sum(H.OSSZEG_KIEGY) from HPTETELGAZDESEMCSOPORTOK H where H.PENZTARBIZONYLAT_ID = :ID),
    OSSZEG_KEREKITVE = coalesce((select sum(H.OSSZEG_KEREKITVE) from HPTETELGAZDESEMCSOPORTOK H
                                 where H.PENZTARBIZONYLAT_ID = :ID), 0)
  where B.PENZTARBIZONYLAT_ID = :ID and B.LEZARVA = 0;
end^

/* SP_PATH_ELLIPSIS: a list text cut to at most IN_MAX characters at a separator: the
   parts that fit are kept whole and "..." stands for the rest. A text that fits is
   returned as it is. */
create or alter procedure SP_PATH_ELLIPSIS (IN_TEXT varchar(4000), IN_SEP varchar(10), IN_MAX integer)
returns (OUT_TEXT varchar(4000))
as
declare variable P integer;
declare variable CUT varchar(4000);
begin
  if (IN_TEXT is null or char_length(IN_TEXT) <= IN_MAX) then
    OUT_TEXT = IN_TEXT;
  else
  begin
    CUT = left(IN_TEXT, IN_MAX - 3);
    P = char_length(CUT);
    while (P > 0 and substring(CUT from P for char_length(IN_SEP)) <> IN_SEP) do
      P = P - 1;
    OUT_TEXT = iif(P > 0, left(CUT, P - 1), '') || '...';
  end
  suspend;
end^

set term ; ^
