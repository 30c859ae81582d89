/* Procedures of the ledger engine. A file of its own: Firebird uses the objects of
   300_ledger.sql only after a commit. The program calls them by name; each contract is
   written above its body.

   What a procedure reads must not grow with the ledger: an entry's lines are reached
   from its item groups and economic-event groups down, each by its owner's index. The
   "+ 0" on the owner's key keeps the optimizer from starting at the lines (with the
   statistics of a young database it would read every line of the ledger and look up
   each one's group). */

set term ^ ;

/* FN_FK_ARFERTEK: an amount (four decimals) times a rate (six decimals), rounded once to
   IN_TIZEDES decimals, half away from zero. The product is kept exact: the amount's whole
   part times the rate (six decimals) gives the product's whole part and a fraction, to
   which the amount's fraction times the rate (ten decimals) is added, and only that sum
   of fractions is rounded, so the product never overflows the 64-bit scale of numeric
   and no digit is rounded twice (a product of x.4999995 stays below the half). Both
   parts have the product's sign; to tens or more (IN_TIZEDES below 0) the fraction
   cannot move the whole part across a half. */
create or alter function FN_FK_ARFERTEK (IN_OSSZEG numeric(18,4), IN_ARFOLYAM decimal(18,6), IN_TIZEDES smallint)
returns numeric(18,4)
as
  declare variable E bigint;
  declare variable P numeric(18,6);
  declare variable A bigint;
  declare variable F numeric(18,10);
  declare variable T smallint;
begin
  if (IN_OSSZEG is null or IN_ARFOLYAM is null) then
    return 0;
  T = coalesce(IN_TIZEDES, 0);
  E = trunc(IN_OSSZEG);
  P = E * IN_ARFOLYAM;
  A = trunc(P);
  F = (P - A) + (IN_OSSZEG - E) * IN_ARFOLYAM;
  if (T < 0) then
    return round(A + trunc(F), T);
  return A + cast(round(F, iif(T > 4, 4, T)) as numeric(18,4));
end^

/* FN_FK_ARANY: the book value of part IN_RESZ of an amount IN_EGESZ whose book value is
   IN_ERTEK, rounded to IN_TIZEDES decimals: the whole value for the whole amount, else
   the part at the ratio (a rate of six decimals: the ratio's range needs double
   precision, rounded before it is used). 0 for an amount of 0. */
create or alter function FN_FK_ARANY (IN_RESZ numeric(18,4), IN_EGESZ numeric(18,4), IN_ERTEK numeric(18,4),
  IN_TIZEDES smallint)
returns numeric(18,4)
as
begin
  if (IN_RESZ is null or IN_EGESZ is null or IN_EGESZ = 0) then
    return 0;
  if (IN_RESZ = IN_EGESZ) then
    return round(IN_ERTEK, coalesce(IN_TIZEDES, 0));
  return FN_FK_ARFERTEK(IN_RESZ, cast(cast(IN_ERTEK as double precision) / IN_EGESZ as decimal(18,6)), IN_TIZEDES);
end^

/* SP_NAPLOSORSZAMGENERALAS: the journal serial number of a final entry.
   Journal serial numbers are gapless per journal (a journal belongs to one business
   year, so per journal and year). The number is never drawn from a generator: the
   journal's counter row NAPLOSORSZAMOK is raised by one inside the caller's transaction,
   the transaction that finalises the entry. A rollback takes the raised counter back with
   the entry, so no number is lost; the row lock on the counter makes a second
   transaction of the same journal wait until the first ends (and, under read committed,
   fail with an update conflict that the caller retries), so no number is given twice.
   An entry that has its number already keeps it and gets it back (re-posting numbers
   nothing twice). A pre-recorded or deleted entry, or one that does not exist, is
   refused. */
create or alter procedure SP_NAPLOSORSZAMGENERALAS (IN_KONYVELES_ID integer)
returns (OUT_SORSZAM integer)
as
  declare variable NAPLO integer;
  declare variable ELO smallint;
  declare variable TOR smallint;
  declare variable SORSZ integer;
begin
  select NAPLO_ID, ELOROGZITES, TOROLT, NAPLOSORSZAM from KONYVELESEK where KONYVELES_ID = :IN_KONYVELES_ID
  into :NAPLO, :ELO, :TOR, :SORSZ;
  if (NAPLO is null) then
    exception EXP_ORVENA_EXCEPTION 'A könyvelés (ID: ' || coalesce(IN_KONYVELES_ID, 0) || ') nem létezik!';
  if (ELO = 1) then
    exception EXP_ORVENA_EXCEPTION 'Előrögzített könyvelés nem kaphat napló sorszámot!';
  if (TOR = 1) then
    exception EXP_ORVENA_EXCEPTION 'Törölt könyvelés nem kaphat napló sorszámot!';
  if (SORSZ is not null) then
  begin
    OUT_SORSZAM = SORSZ;
    suspend;
    exit;
  end
  update NAPLOSORSZAMOK set SORSZAM = SORSZAM + 1 where NAPLO_ID = :NAPLO returning SORSZAM into :OUT_SORSZAM;
  if (row_count = 0) then
  begin
    insert into NAPLOSORSZAMOK (NAPLO_ID, SORSZAM) values (:NAPLO, 1);
    OUT_SORSZAM = 1;
  end
  update KONYVELESEK set NAPLOSORSZAM = :OUT_SORSZAM where KONYVELES_ID = :IN_KONYVELES_ID;
  suspend;
end^

/* SP_FK_KONYVELESTETELEK_ROUND: every line of the entry rounded to the decimals its item
   group keeps: OSSZEG_KONYVEL to KEREKITES_KONYVEL, OSSZEG_BASE to KEREKITES_BASE and
   OSSZEG_KIEGY to KEREKITES_KIEGY (0 when null; null stays null, and the settlement
   amount is null when the group has no settlement currency). The amount is first taken
   to four decimals, as the program holds it, then rounded half away from zero, as the
   shared rounding routine does; negative decimals round to tens, hundreds... */
create or alter procedure SP_FK_KONYVELESTETELEK_ROUND (IN_KONYVELES_ID integer)
as
  declare variable T integer;
  declare variable KK smallint;
  declare variable KB smallint;
  declare variable KG smallint;
  declare variable KIEGYPN integer;
begin
  for select t.KONYVELESTETEL_ID, c.KEREKITES_KONYVEL, c.KEREKITES_BASE, coalesce(c.KEREKITES_KIEGY, 0),
             c.KIEGYPENZNEM_ID
      from KONYVELESTETELCSOPORTOK c
      join KTETELGAZDESEMCSOPORTOK g on g.KONYVELESTETELCSOPORT_ID = c.KONYVELESTETELCSOPORT_ID + 0
      join KONYVELESTETELEK t on t.KTETELGAZDESEMCSOPORT_ID = g.KTETELGAZDESEMCSOPORT_ID + 0
      where c.KONYVELES_ID = :IN_KONYVELES_ID
      into :T, :KK, :KB, :KG, :KIEGYPN
  do
    update KONYVELESTETELEK set
      OSSZEG_KONYVEL = round(cast(OSSZEG_KONYVEL as numeric(18,4)), :KK),
      OSSZEG_BASE = round(cast(OSSZEG_BASE as numeric(18,4)), :KB),
      OSSZEG_KIEGY = iif(:KIEGYPN is null, null, round(cast(OSSZEG_KIEGY as numeric(18,4)), :KG))
    where KONYVELESTETEL_ID = :T;
end^

/* SP_FK_UPDATEKTFKVSZ: the chart-of-accounts keys of the entry's lines: T_FKVSZ_ID and
   K_FKVSZ_ID become the SZAMLATUKOR_ID of the account with that number in the entry's
   firm and business year, null when the line has no such account. */
create or alter procedure SP_FK_UPDATEKTFKVSZ (IN_KONYVELES_ID integer)
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable T integer;
begin
  select CEG_ID, UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = :IN_KONYVELES_ID into :CEG, :EV;
  /* The entry's lines by their owners (never a scan of all lines). */
  for select t.KONYVELESTETEL_ID from KONYVELESTETELCSOPORTOK c
      join KTETELGAZDESEMCSOPORTOK g on g.KONYVELESTETELCSOPORT_ID = c.KONYVELESTETELCSOPORT_ID + 0
      join KONYVELESTETELEK t on t.KTETELGAZDESEMCSOPORT_ID = g.KTETELGAZDESEMCSOPORT_ID + 0
      where c.KONYVELES_ID = :IN_KONYVELES_ID
      into :T
  do
    update KONYVELESTETELEK t set
      t.T_FKVSZ_ID = (select first 1 s.SZAMLATUKOR_ID from SZAMLATUKROK s
                      where s.CEG_ID = :CEG and s.UZLETIEV_ID = :EV and s.FOKONYVISZAMLA = t.T_FKVSZ),
      t.K_FKVSZ_ID = (select first 1 s.SZAMLATUKOR_ID from SZAMLATUKROK s
                      where s.CEG_ID = :CEG and s.UZLETIEV_ID = :EV and s.FOKONYVISZAMLA = t.K_FKVSZ)
    where t.KONYVELESTETEL_ID = :T;
end^

/* SP_FK_KONYVELESOSSZEG: the gross amount of an item group: the debit-side total of its
   lines in the entry currency (OSSZEG_KONYVEL times EGYENLEGSZORZO of every line that has
   a debit account), to four decimals; 0 for a group without lines. For an invoice booked
   as customer / revenue and customer / VAT that is the invoice's gross; for lines split
   by side it is the debit total, which a balanced group shares with its credit total. */
create or alter procedure SP_FK_KONYVELESOSSZEG (IN_KONYVELESTETELCSOPORT_ID integer)
returns (OUT_OSSZEG numeric(18,4))
as
begin
  select cast(coalesce(sum(t.OSSZEG_KONYVEL * t.EGYENLEGSZORZO), 0) as numeric(18,4))
  from KTETELGAZDESEMCSOPORTOK g
  join KONYVELESTETELEK t on t.KTETELGAZDESEMCSOPORT_ID = g.KTETELGAZDESEMCSOPORT_ID + 0
  where g.KONYVELESTETELCSOPORT_ID = :IN_KONYVELESTETELCSOPORT_ID and t.T_FKVSZ is not null
  into :OUT_OSSZEG;
  suspend;
end^

/* SP_FK_CALCKONYVKONTIRBR: for every item group of the entry, KONTIR becomes the first 50
   characters of "T: " + its distinct debit accounts joined by ", " + " ; " + "K: " + its
   distinct credit accounts joined by ", " (accounts in ascending order), and BRUTTO the
   group's gross amount (SP_FK_KONYVELESOSSZEG). */
create or alter procedure SP_FK_CALCKONYVKONTIRBR (IN_KONYVELES_ID integer)
as
  declare variable CS integer;
  declare variable A varchar(15);
  declare variable TL varchar(2000);
  declare variable KL varchar(2000);
  declare variable BR numeric(18,4);
begin
  for select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = :IN_KONYVELES_ID into :CS
  do
  begin
    TL = '';
    KL = '';
    /* Sorted as expressions: an index walk over every line in the account's order would
       cost the whole table. */
    for select distinct trim(t.T_FKVSZ) from KTETELGAZDESEMCSOPORTOK g
        join KONYVELESTETELEK t on t.KTETELGAZDESEMCSOPORT_ID = g.KTETELGAZDESEMCSOPORT_ID + 0
        where g.KONYVELESTETELCSOPORT_ID = :CS and t.T_FKVSZ is not null
        order by 1 into :A
    do
      if (char_length(TL) < 100) then
      begin
        if (TL <> '') then
          TL = TL || ', ';
        TL = TL || A;
      end
    for select distinct trim(t.K_FKVSZ) from KTETELGAZDESEMCSOPORTOK g
        join KONYVELESTETELEK t on t.KTETELGAZDESEMCSOPORT_ID = g.KTETELGAZDESEMCSOPORT_ID + 0
        where g.KONYVELESTETELCSOPORT_ID = :CS and t.K_FKVSZ is not null
        order by 1 into :A
    do
      if (char_length(KL) < 100) then
      begin
        if (KL <> '') then
          KL = KL || ', ';
        KL = KL || A;
      end
    select OUT_OSSZEG from SP_FK_KONYVELESOSSZEG(:CS) into :BR;
    update KONYVELESTETELCSOPORTOK set
      KONTIR = substring(('T: ' || :TL || ' ; ' || 'K: ' || :KL) from 1 for 50),
      BRUTTO = :BR
    where KONYVELESTETELCSOPORT_ID = :CS;
  end
end^

/* SP_DEVIZANEM_FOKONYVTIZEDES: a currency's code, ledger decimals and key for a firm and
   an open-item nature. The decimals are SP_FOKONYVTIZEDES's (whole forints for the home
   currency); a null currency counts as the home currency 1. */
create or alter procedure SP_DEVIZANEM_FOKONYVTIZEDES (IN_CEG_ID integer, IN_PENZNEM_ID integer,
  IN_FSZJELLEG smallint)
returns (DEVIZANEM varchar(3), FOKONYVTIZEDES smallint, PENZNEM_ID integer)
as
begin
  PENZNEM_ID = coalesce(IN_PENZNEM_ID, 1);
  select DEVIZANEM from PENZNEMEK where PENZNEM_ID = :PENZNEM_ID into :DEVIZANEM;
  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:IN_CEG_ID, :PENZNEM_ID) into :FOKONYVTIZEDES;
  suspend;
end^

/* SP_FRACTLENGTH: how many decimals a number has, at the four the program keeps (0 to 4;
   0 for null). */
create or alter procedure SP_FRACTLENGTH (IN_NUMBER numeric(18,4))
returns (FRACT_LENGHT smallint)
as
  declare variable N bigint;
begin
  FRACT_LENGHT = 0;
  if (IN_NUMBER is not null) then
  begin
    N = abs(cast(IN_NUMBER * 10000 as bigint));
    FRACT_LENGHT = 4;
    while (FRACT_LENGHT > 0 and mod(N, 10) = 0) do
    begin
      N = N / 10;
      FRACT_LENGHT = FRACT_LENGHT - 1;
    end
  end
  suspend;
end^

set term ; ^
