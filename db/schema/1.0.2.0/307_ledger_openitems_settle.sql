/* Settling open items: the tick-off pairing, the cash settlement and the exchange-rate
   differences, all on the running accounts of 304/305. Each procedure that books locks
   the running account's row first (an update of the row): a second transaction on the
   same account waits and then meets an update conflict, which the cash settlement turns
   into its code 3 and the others into a Hungarian message; nothing is booked twice.
   Their queries read only the rows of the item group or the account at hand, whatever
   the size of the ledger: a group's lines are reached from its economic-event groups
   (the "+ 0" keeps the event group's key out of the join), and "the first" of a few rows
   is taken by sorting them ("order by ... + 0"), not by walking a whole key index in
   order until one of them comes up. */

set term ^ ;

/* SP_FOLYOSZAMLA_LOCK: takes the row lock of a running account; 1 when taken, 0 when
   another transaction holds or changed it. */
create or alter procedure SP_FOLYOSZAMLA_LOCK (IN_FOLYOSZAMLA_ID integer)
returns (OUT_OK smallint)
as
begin
  OUT_OK = 1;
  begin
    update FOLYOSZAMLA set FOLYOSZAMLA_ID = FOLYOSZAMLA_ID where FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID;
    when gdscode lock_conflict, gdscode update_conflict, gdscode deadlock do
      OUT_OK = 0;
  end
  suspend;
end^

/* SP_FOLYOSZAMLA_PARTNERFKVSZ: the partner account of an item group: the first customer
   or supplier account (type 1 or 2) on its lines, debit side first. */
create or alter procedure SP_FOLYOSZAMLA_PARTNERFKVSZ (IN_KTCS_ID integer)
returns (OUT_FKVSZ varchar(15))
as
begin
  OUT_FKVSZ = null;
  select first 1 iif(ST.TIPUS in (1, 2), L.T_FKVSZ, L.K_FKVSZ)
  from KTETELGAZDESEMCSOPORTOK G
  join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID + 0
  join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
  join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  left join SZAMLATUKROK ST on ST.CEG_ID = K.CEG_ID and ST.UZLETIEV_ID = K.UZLETIEV_ID and ST.FOKONYVISZAMLA = L.T_FKVSZ
  left join SZAMLATUKROK SK on SK.CEG_ID = K.CEG_ID and SK.UZLETIEV_ID = K.UZLETIEV_ID and SK.FOKONYVISZAMLA = L.K_FKVSZ
  where G.KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID and (ST.TIPUS in (1, 2) or SK.TIPUS in (1, 2))
  order by L.KONYVELESTETEL_ID + 0
  into :OUT_FKVSZ;
  suspend;
end^

/* SP_FK_ARFDIFF_NYITOTT: the exchange difference of a running account still to book,
   signed: positive is a customer's gain or a supplier's loss (the book value of the
   claim or the debt goes up), negative the other way.
   Only rows of final, not deleted entries count (pre-recorded ones are not in the books).
   - Realised (IN_REALIZALT 1): the settlements of final entries of business year
     IN_UZLETIEV_ID dated IN_DATUM at rate IN_ARFOLYAM (book amount / charge-currency
     amount, six decimals). Their book amount less the carrying value of the portion they
     settle, less what is booked already for that date and rate. The carrying value is
     that of what was open before IN_DATUM: the charges less the settlements and the
     differences (realised and valued) dated before it, in the charge currency (the open
     amount) and in the book currency (its book value); the portion settled carries its
     share of that book value (all of it when it settles the whole open amount), rounded
     to the book decimals. With nothing open before the date, the charges' own rate. A
     date and rate whose settlements are gone (deleted) but whose difference is booked
     gives that difference back with the opposite sign: its reversal.
   - Unrealised (IN_REALIZALT 0): the open amount of the account's rows dated up to
     IN_DATUM valued at IN_ARFOLYAM and rounded to the book decimals, less their book
     balance (charges less settlements, realised and earlier unrealised differences).
     What was booked for the date and rate is in that balance already.
   Amounts are numeric throughout; only a ratio of amounts goes through a six-decimal
   rate (FN_FK_ARANY, FN_FK_ARFERTEK).
   OUT_NYITOTT: the open charge-currency amount the difference is about; OUT_NYERESEG or
   OUT_VESZTESEG: the difference as a gain or a loss (the other null; both null for 0). */
create or alter procedure SP_FK_ARFDIFF_NYITOTT (IN_FOLYOSZAMLA_ID integer, IN_REALIZALT smallint,
  IN_DATUM date, IN_ARFOLYAM decimal(18,6), IN_UZLETIEV_ID integer)
returns (OUT_OSSZEG numeric(18,4), OUT_NYITOTT numeric(18,4), OUT_NYERESEG numeric(18,4),
  OUT_VESZTESEG numeric(18,4))
as
  declare variable FSZ smallint;
  declare variable CEG integer;
  declare variable BPN integer;
  declare variable KB smallint;
  declare variable E numeric(18,4);
  declare variable BE numeric(18,4);
  declare variable OB numeric(18,4);
  declare variable BB numeric(18,4);
  declare variable SX numeric(18,4);
  declare variable SB numeric(18,4);
  declare variable BOOKED numeric(18,4);
begin
  OUT_OSSZEG = 0;
  OUT_NYITOTT = 0;
  select CEG_ID, BASEPENZNEM_ID, FSZJELLEG from FOLYOSZAMLA where FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID
  into :CEG, :BPN, :FSZ;
  if (CEG is null) then
  begin
    suspend;
    exit;
  end
  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, coalesce(:BPN, 1)) into :KB;
  if (IN_REALIZALT = 1) then
  begin
    select coalesce(sum(iif(L.FOLYOSZAMLASTATUS = 2, L.OSSZEG, 0)), 0),
           coalesce(sum(iif(L.FOLYOSZAMLASTATUS = 2, L.BASE_OSSZEG, 0)), 0),
           coalesce(sum(iif(L.FOLYOSZAMLASTATUS = 2, L.OSSZEG, -L.OSSZEG)), 0),
           coalesce(sum(iif(L.FOLYOSZAMLASTATUS = 2, L.BASE_OSSZEG, -L.BASE_OSSZEG)), 0)
    from FOLYOSZAMLA_KONYVELESCSOPORT L join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
    where L.FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and (L.FOLYOSZAMLASTATUS = 2 or L.DATUM < :IN_DATUM)
    into :E, :BE, :OB, :BB;
    if (E = 0) then
    begin
      suspend;
      exit;
    end
    select coalesce(sum(L.OSSZEG), 0), coalesce(sum(L.BASE_OSSZEG), 0)
    from FOLYOSZAMLA_KONYVELESCSOPORT L join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
    where L.FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID and L.FOLYOSZAMLASTATUS = 1 and L.OSSZEG <> 0
      and K.ELOROGZITES = 0 and K.TOROLT = 0 and K.UZLETIEV_ID = :IN_UZLETIEV_ID and L.DATUM = :IN_DATUM
      and cast(L.BASE_OSSZEG / cast(L.OSSZEG as double precision) as decimal(18,6)) = :IN_ARFOLYAM
    into :SX, :SB;
    select coalesce(sum(D.OSSZEG), 0) from FOLYOSZAMLA_ARFDIFF D join KONYVELESEK K on K.KONYVELES_ID = D.KONYVELES_ID
    where D.FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID and D.REALIZALT = 1 and D.DATUM = :IN_DATUM
      and D.ARFOLYAM = :IN_ARFOLYAM and K.TOROLT = 0
    into :BOOKED;
    OUT_NYITOTT = SX;
    if (OB = 0) then
      OUT_OSSZEG = SB - FN_FK_ARANY(SX, E, BE, KB) - BOOKED;
    else
      OUT_OSSZEG = SB - FN_FK_ARANY(SX, OB, BB, KB) - BOOKED;
  end
  else
  begin
    select coalesce(sum(iif(L.FOLYOSZAMLASTATUS = 2, L.OSSZEG, -L.OSSZEG)), 0),
           coalesce(sum(iif(L.FOLYOSZAMLASTATUS = 2, L.BASE_OSSZEG, -L.BASE_OSSZEG)), 0)
    from FOLYOSZAMLA_KONYVELESCSOPORT L join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
    where L.FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID and L.DATUM <= :IN_DATUM and K.ELOROGZITES = 0 and K.TOROLT = 0
    into :SX, :SB;
    OUT_NYITOTT = SX;
    if (SX <> 0) then
      OUT_OSSZEG = FN_FK_ARFERTEK(SX, IN_ARFOLYAM, KB) - SB;
  end
  if ((OUT_OSSZEG > 0 and FSZ = 1) or (OUT_OSSZEG < 0 and FSZ = 2)) then
    OUT_NYERESEG = abs(OUT_OSSZEG);
  else if (OUT_OSSZEG <> 0) then
    OUT_VESZTESEG = abs(OUT_OSSZEG);
  suspend;
end^

/* SP_FK_ARFOLYAMDIFF: the realised differences still to book in business year
   IN_UZLETIEV_ID, one row per running account in a currency other than its book
   currency, settlement date and settlement rate; limited to settlements dated from
   IN_KEZDETE to IN_VEGE (each bound when given), dated IN_DIF_DATUM and at rate
   IN_DIF_ARFOLYAM when those are given, and to the settlements of entry IN_KONYVELES_ID
   when that is given. Without an entry, the dates and rates of booked realised
   differences whose settlements are gone come too, with their reversal. OUT_DATUM is the settlement date (the difference's booking
   date), OUT_ARFOLYAM the settlement rate; the gain or the loss is filled, the other
   is null. */
create or alter procedure SP_FK_ARFOLYAMDIFF (IN_UZLETIEV_ID integer, IN_KEZDETE date, IN_VEGE date,
  IN_DIF_DATUM date, IN_DIF_ARFOLYAM decimal(18,6), IN_KONYVELES_ID integer)
returns (OUT_DATUM date, OUT_PARTNER_ID integer, OUT_KOTESSZAM varchar(30), OUT_FSZJELLEG smallint,
  OUT_ARFOLYAMNYERESEG numeric(18,4), OUT_ARFOLYAMVESZTESEG numeric(18,4), OUT_ARFOLYAM decimal(18,6),
  OUT_FOLYOSZAMLA_ID integer, OUT_PENZNEM_ID integer, OUT_OSSZEG_DEVIZA numeric(18,4))
as
  declare variable CEG integer;
  declare variable D numeric(18,4);
begin
  select CEG_ID from UZLETIEVEK where UZLETIEV_ID = :IN_UZLETIEV_ID into :CEG;
  for select distinct F.FOLYOSZAMLA_ID, F.PARTNER_ID, F.SZAMLASZAM, F.FSZJELLEG, F.PENZNEM_ID, L.DATUM,
             cast(L.BASE_OSSZEG / cast(L.OSSZEG as double precision) as decimal(18,6))
      from FOLYOSZAMLA F
      join FOLYOSZAMLA_KONYVELESCSOPORT L on L.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID
      join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
      where F.CEG_ID = :CEG and F.PENZNEM_ID <> coalesce(F.BASEPENZNEM_ID, 1) and F.ELOIRAS_COUNTER > 0
        and L.FOLYOSZAMLASTATUS = 1 and L.OSSZEG <> 0 and K.ELOROGZITES = 0 and K.TOROLT = 0
        and K.UZLETIEV_ID = :IN_UZLETIEV_ID
        and (:IN_KEZDETE is null or L.DATUM >= :IN_KEZDETE) and (:IN_VEGE is null or L.DATUM <= :IN_VEGE)
        and (:IN_DIF_DATUM is null or L.DATUM = :IN_DIF_DATUM)
        and (:IN_KONYVELES_ID is null or L.KONYVELES_ID = :IN_KONYVELES_ID)
      union
      select F.FOLYOSZAMLA_ID, F.PARTNER_ID, F.SZAMLASZAM, F.FSZJELLEG, F.PENZNEM_ID, D.DATUM, D.ARFOLYAM
      from FOLYOSZAMLA_ARFDIFF D
      join FOLYOSZAMLA F on F.FOLYOSZAMLA_ID = D.FOLYOSZAMLA_ID
      join KONYVELESEK K on K.KONYVELES_ID = D.KONYVELES_ID
      where :IN_KONYVELES_ID is null and F.CEG_ID = :CEG and D.REALIZALT = 1 and K.TOROLT = 0
        and K.UZLETIEV_ID = :IN_UZLETIEV_ID
        and (:IN_KEZDETE is null or D.DATUM >= :IN_KEZDETE) and (:IN_VEGE is null or D.DATUM <= :IN_VEGE)
        and (:IN_DIF_DATUM is null or D.DATUM = :IN_DIF_DATUM)
      order by 6, 1
      into :OUT_FOLYOSZAMLA_ID, :OUT_PARTNER_ID, :OUT_KOTESSZAM, :OUT_FSZJELLEG, :OUT_PENZNEM_ID, :OUT_DATUM,
           :OUT_ARFOLYAM
  do
  begin
    if (IN_DIF_ARFOLYAM is null or IN_DIF_ARFOLYAM = OUT_ARFOLYAM) then
    begin
      select OUT_OSSZEG, OUT_NYITOTT, OUT_NYERESEG, OUT_VESZTESEG from SP_FK_ARFDIFF_NYITOTT(:OUT_FOLYOSZAMLA_ID, 1,
        :OUT_DATUM, :OUT_ARFOLYAM, :IN_UZLETIEV_ID)
      into :D, :OUT_OSSZEG_DEVIZA, :OUT_ARFOLYAMNYERESEG, :OUT_ARFOLYAMVESZTESEG;
      if (D <> 0) then
        suspend;
    end
  end
end^

/* SP_FK_ARFOLYAMDIFF_NEMREAL: the unrealised differences of the firm's running accounts
   in currency PENZNEM_ID (other than their book currency) that are open at DATUM,
   valued at ARFOLYAM; one row per account whose difference is not 0, dated DATUM. */
create or alter procedure SP_FK_ARFOLYAMDIFF_NEMREAL (CEG_ID integer, PENZNEM_ID integer, DATUM date,
  ARFOLYAM decimal(18,6))
returns (OUT_DATUM date, OUT_PARTNER_ID integer, OUT_SZAMLASZAM varchar(30), OUT_FSZJELLEG smallint,
  OUT_ARFOLYAMNYERESEG numeric(18,4), OUT_ARFOLYAMVESZTESEG numeric(18,4), OUT_ARFOLYAM decimal(18,6),
  OUT_FOLYOSZAMLA_ID integer, OUT_OSSZEG_DEVIZA numeric(18,4))
as
  declare variable D numeric(18,4);
begin
  for select F.FOLYOSZAMLA_ID, F.PARTNER_ID, F.SZAMLASZAM, F.FSZJELLEG
      from FOLYOSZAMLA F
      where F.CEG_ID = :CEG_ID and F.PENZNEM_ID = :PENZNEM_ID and F.PENZNEM_ID <> coalesce(F.BASEPENZNEM_ID, 1)
        and F.ELOIRAS_COUNTER > 0
      order by F.SZAMLASZAM, F.FOLYOSZAMLA_ID
      into :OUT_FOLYOSZAMLA_ID, :OUT_PARTNER_ID, :OUT_SZAMLASZAM, :OUT_FSZJELLEG
  do
  begin
    select OUT_OSSZEG, OUT_NYITOTT, OUT_NYERESEG, OUT_VESZTESEG
    from SP_FK_ARFDIFF_NYITOTT(:OUT_FOLYOSZAMLA_ID, 0, :DATUM, :ARFOLYAM, null)
    into :D, :OUT_OSSZEG_DEVIZA, :OUT_ARFOLYAMNYERESEG, :OUT_ARFOLYAMVESZTESEG;
    if (D <> 0 and OUT_OSSZEG_DEVIZA <> 0) then
    begin
      OUT_DATUM = DATUM;
      OUT_ARFOLYAM = ARFOLYAM;
      suspend;
    end
  end
end^

/* SP_FK_ARFOLYAMDIFKONYVEL: books one exchange difference of the running account
   (IN_PARTNER_ID, IN_KOTESSZAM, IN_FSZJELLEG) of the year's firm as a final entry of
   journal IN_NAPLO_ID, numbered in it, in the caller's transaction.
   - The account's row is locked first; another transaction on it gives an error.
   - The amount is the given gain (when not 0) or loss, limited to what is still to book
     for the date and rate (SP_FK_ARFDIFF_NYITOTT): booking a difference twice books it
     once; with nothing (left) to book, or a difference of the other direction, no entry
     is made and no row is returned.
   - The entry: dated IN_DATUM, document number the invoice number, in the book
     currency; one item group of the account's nature, VAT type 20 ("Kiegyenlítés"),
     the partner, KOTESSZAM the invoice number, settlement currency the charge's with a
     settlement amount 0, at the site of the account's first charge; one line: a gain
     debits the partner account (the charge's) and credits IN_ARFOLYAMNYERESEG_FKVSZ, a
     loss debits IN_ARFOLYAMVESZTESEG_FKVSZ and credits the partner account. So the
     book balance of a settled charge comes to 0 and an open one stands at its value.
   - FOLYOSZAMLA_ARFDIFF records the difference (realised or not, date, rate, amount).
   - The item group's account summary and gross (KONTIR, BRUTTO) as every entry's. */
create or alter procedure SP_FK_ARFOLYAMDIFKONYVEL (IN_DATUM date, IN_UZLETIEV_ID integer, IN_PARTNER_ID integer,
  IN_KOTESSZAM varchar(30), IN_FSZJELLEG smallint, IN_ARFOLYAM decimal(18,6), IN_ARFOLYAMNYERESEG numeric(18,4),
  IN_ARFOLYAMVESZTESEG numeric(18,4), IN_USER_ID integer, IN_NAPLO_ID integer,
  IN_ARFOLYAMNYERESEG_FKVSZ varchar(15), IN_ARFOLYAMVESZTESEG_FKVSZ varchar(15), IN_REALIZALT smallint)
returns (OUT_SORSZAM integer, OUT_KONYVELES_ID integer, OUT_NAPLOMEGNEV varchar(40))
as
  declare variable CEG integer;
  declare variable BPN integer;
  declare variable KB smallint;
  declare variable KH smallint;
  declare variable F integer;
  declare variable PN integer;
  declare variable KE smallint;
  declare variable OK smallint;
  declare variable D numeric(18,4);
  declare variable NYITOTT numeric(18,4);
  declare variable WANT numeric(18,4);
  declare variable CHARGE integer;
  declare variable TH integer;
  declare variable PFKVSZ varchar(15);
  declare variable CS integer;
  declare variable GE integer;
  declare variable GAIN smallint;
begin
  select CEG_ID, PENZNEM_ID from UZLETIEVEK where UZLETIEV_ID = :IN_UZLETIEV_ID into :CEG, :BPN;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'Az üzleti év (ID: ' || coalesce(IN_UZLETIEV_ID, 0) || ') nem létezik!';
  select MEGNEVEZES from NAPLOK where NAPLO_ID = :IN_NAPLO_ID into :OUT_NAPLOMEGNEV;
  if (OUT_NAPLOMEGNEV is null) then
    exception EXP_ORVENA_EXCEPTION 'Nincs napló beállítva az árfolyamkülönbözet elszámoláshoz!';
  select FOLYOSZAMLA_ID, PENZNEM_ID from FOLYOSZAMLA where CEG_ID = :CEG and FSZJELLEG = :IN_FSZJELLEG
    and PARTNER_ID = :IN_PARTNER_ID and SZAMLASZAM = :IN_KOTESSZAM into :F, :PN;
  if (F is null) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || coalesce(IN_KOTESSZAM, '') || ' számú számla folyószámlája nem létezik!';
  select OUT_OK from SP_FOLYOSZAMLA_LOCK(:F) into :OK;
  if (OK = 0) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || IN_KOTESSZAM || ' számú számla folyószámláját egy másik felhasználó módosítja, az árfolyamkülönbözet most nem könyvelhető!';

  if (coalesce(IN_ARFOLYAMNYERESEG, 0) <> 0) then
    WANT = iif(IN_FSZJELLEG = 1, abs(IN_ARFOLYAMNYERESEG), -abs(IN_ARFOLYAMNYERESEG));
  else
    WANT = iif(IN_FSZJELLEG = 1, -abs(coalesce(IN_ARFOLYAMVESZTESEG, 0)), abs(coalesce(IN_ARFOLYAMVESZTESEG, 0)));
  select OUT_OSSZEG, OUT_NYITOTT from SP_FK_ARFDIFF_NYITOTT(:F, :IN_REALIZALT, :IN_DATUM, :IN_ARFOLYAM, :IN_UZLETIEV_ID)
  into :D, :NYITOTT;
  if (D = 0 or WANT = 0 or sign(D) <> sign(WANT)) then
    exit;
  if (abs(WANT) < abs(D)) then D = WANT;
  GAIN = iif((D > 0 and IN_FSZJELLEG = 1) or (D < 0 and IN_FSZJELLEG = 2), 1, 0);

  select first 1 KONYVELESTETELCSOPORT_ID from FOLYOSZAMLA_KONYVELESCSOPORT
  where FOLYOSZAMLA_ID = :F and FOLYOSZAMLASTATUS = 2 order by KONYVELESTETELCSOPORT_ID + 0
  into :CHARGE;
  select TELEPHELY_ID, KEREKITES_KONYVEL from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = :CHARGE
  into :TH, :KE;
  select OUT_FKVSZ from SP_FOLYOSZAMLA_PARTNERFKVSZ(:CHARGE) into :PFKVSZ;
  if (PFKVSZ is null) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || IN_KOTESSZAM || ' számú számla előírásán nincs vevő vagy szállító főkönyvi szám!';
  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, :BPN) into :KB;
  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, 1) into :KH;

  OUT_KONYVELES_ID = next value for GEN_KONYVELES_ID;
  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, BIZONYLATSZAM,
    MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME)
  values (:OUT_KONYVELES_ID, :CEG, :IN_UZLETIEV_ID, 0, :IN_NAPLO_ID, :IN_DATUM, :IN_KOTESSZAM,
    iif(:IN_REALIZALT = 1, 'Árfolyamkülönbözet', 'Nem realizált árfolyamkülönbözet'), coalesce(:IN_USER_ID, 0),
    current_timestamp);
  CS = next value for GEN_KONYVELESTETELCSOPORT_ID;
  insert into FOLYOSZAMLA_ARFDIFF (KONYVELESTETELCSOPORT_ID, FOLYOSZAMLA_ID, KONYVELES_ID, REALIZALT, DATUM, ARFOLYAM, OSSZEG)
  values (:CS, :F, :OUT_KONYVELES_ID, iif(:IN_REALIZALT = 1, 1, 0), :IN_DATUM, :IN_ARFOLYAM, :D);
  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, FSZJELLEG,
    AFATIPUS, PARTNER_ID, KOTESSZAM, SZ_KELTE, EFTDATUM, AFADATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID,
    KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY)
  values (:CS, :OUT_KONYVELES_ID, :TH, iif(:IN_REALIZALT = 1, 'Árfolyamkülönbözet', 'Nem realizált árfolyamkülönbözet'),
    :IN_FSZJELLEG, 20, :IN_PARTNER_ID, :IN_KOTESSZAM, :IN_DATUM, :IN_DATUM, :IN_DATUM, :BPN, :BPN, :PN, :KH, :KB, :KB,
    coalesce(:KE, 0));
  GE = next value for GEN_KTETELGAZDESEMCSOPORT_ID;
  insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, CSOP_MEGNEVEZES)
  values (:GE, :CS, 'Árfolyamkülönbözet');
  insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,
    OSSZEG_BASE, OSSZEG_KIEGY)
  values (next value for GEN_KONYVELESTETEL_ID, :GE,
    iif(:GAIN = 1, :PFKVSZ, :IN_ARFOLYAMVESZTESEG_FKVSZ), iif(:GAIN = 1, :IN_ARFOLYAMNYERESEG_FKVSZ, :PFKVSZ),
    abs(:D), abs(:D), 0);
  execute procedure SP_FK_CALCKONYVKONTIRBR(:OUT_KONYVELES_ID);
  select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:OUT_KONYVELES_ID) into :OUT_SORSZAM;
  suspend;
end^

/* SP_FK_KPKIEGYENLITES: settles the cash-paid charge of entry IN_KONYVELES_ID with a new
   final entry in a cash journal, numbered in it, in the caller's transaction. One row
   always; OUT_ERRORCODE:
     0 booked; 1 not a final cash charge of a customer or supplier journal (or deleted);
     2 the charge's amount is 0; 3 settled meanwhile (the account has a settlement in a
     cash journal or nothing open, or another transaction is settling it now);
     4 no cash journal of the charge's year and currency with a cash account;
     5 the rounding account needed does not exist or is not postable.
   - The charge: the entry's first item group of nature 1 or 2 with an invoice number,
     no KOTESSZAM and a cash payment method.
   - The cash journal: type 6 of the entry's year, in the charge's currency (a journal
     without currency counts as forint), with a cash account; journals marked for cash
     settlement (KPKIEGYENLITES 1) first, then the lowest key.
   - The amount is the account's open amount; a forint amount is paid rounded to 5
     forints (the rounding of cash payments), the rest booked against the rounding loss
     or gain account (the customer paying less, or the firm paying a supplier more, is a
     loss).
   - The entry: dated the charge's invoice date, document number the invoice number, one
     settlement item group (VAT type 20, KOTESSZAM the invoice number, the charge's
     currencies and rates), lines cash account / partner account (customer) or partner
     account / cash account (supplier) and the rounding line. The group's account summary and gross
     (KONTIR, BRUTTO) as every entry's. */
create or alter procedure SP_FK_KPKIEGYENLITES (IN_KONYVELES_ID integer, IN_FKVSZ_KEREK_VESZT varchar(15),
  IN_FKVSZ_KEREK_NYER varchar(15))
returns (OUT_KONYVELES_ID integer, OUT_SORSZAM integer, OUT_NAPLO_ID integer, OUT_NAPLONEV varchar(40),
  OUT_ERRORCODE smallint)
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable CHARGE integer;
  declare variable FSZ smallint;
  declare variable PARTNER integer;
  declare variable SZAMLASZAM varchar(30);
  declare variable DATUM date;
  declare variable TH integer;
  declare variable BPN integer;
  declare variable PNK integer;
  declare variable KHUF smallint;
  declare variable KBASE smallint;
  declare variable KKONYV smallint;
  declare variable RB double precision;
  declare variable RK double precision;
  declare variable F integer;
  declare variable OK smallint;
  declare variable E numeric(18,4);
  declare variable BE numeric(18,4);
  declare variable NYITOTT numeric(18,4);
  declare variable BNYITOTT numeric(18,4);
  declare variable FIZET numeric(18,4);
  declare variable KEREK numeric(18,4);
  declare variable KFKVSZ varchar(15);
  declare variable PFKVSZ varchar(15);
  declare variable KASSZA varchar(15);
  declare variable CS integer;
  declare variable GE integer;
  declare variable BFIZET numeric(18,4);
begin
  OUT_ERRORCODE = 1;
  select first 1 K.CEG_ID, K.UZLETIEV_ID, C.KONYVELESTETELCSOPORT_ID, C.FSZJELLEG, C.PARTNER_ID, C.SZAMLASZAM,
         C.SZ_KELTE, C.TELEPHELY_ID, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID, C.KEREKITES_HUF, C.KEREKITES_BASE,
         C.KEREKITES_KONYVEL
  from KONYVELESEK K
  join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join FIZETESIMODOK M on M.FIZETESIMOD_ID = C.FIZETESIMOD_ID
  where K.KONYVELES_ID = :IN_KONYVELES_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and N.NAPLOTIPUS_ID in (1, 2)
    and C.FSZJELLEG in (1, 2) and C.KOTESSZAM is null and C.SZAMLASZAM is not null and C.PARTNER_ID is not null
    and M.KP = 1
  order by C.KONYVELESTETELCSOPORT_ID + 0
  into :CEG, :EV, :CHARGE, :FSZ, :PARTNER, :SZAMLASZAM, :DATUM, :TH, :BPN, :PNK, :KHUF, :KBASE, :KKONYV;
  select FOLYOSZAMLA_ID from FOLYOSZAMLA_KONYVELESCSOPORT where KONYVELESTETELCSOPORT_ID = :CHARGE into :F;
  if (CHARGE is null or F is null) then
  begin
    suspend;
    exit;
  end
  select OUT_FKVSZ from SP_FOLYOSZAMLA_PARTNERFKVSZ(:CHARGE) into :PFKVSZ;
  if (PFKVSZ is null) then
  begin
    suspend;
    exit;
  end
  select OSSZEG, BASE_OSSZEG from FOLYOSZAMLA_KONYVELESCSOPORT where KONYVELESTETELCSOPORT_ID = :CHARGE into :E, :BE;
  if (E = 0) then
  begin
    OUT_ERRORCODE = 2;
    suspend;
    exit;
  end
  select OUT_OK from SP_FOLYOSZAMLA_LOCK(:F) into :OK;
  select EGYENLEG, BASE_EGYENLEG from FOLYOSZAMLA where FOLYOSZAMLA_ID = :F into :NYITOTT, :BNYITOTT;
  if (OK = 0 or NYITOTT = 0 or exists(
        select 1 from FOLYOSZAMLA_KONYVELESCSOPORT L join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
        join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
        where L.FOLYOSZAMLA_ID = :F and L.FOLYOSZAMLASTATUS = 1 and N.NAPLOTIPUS_ID = 6)) then
  begin
    OUT_ERRORCODE = 3;
    suspend;
    exit;
  end
  select first 1 NAPLO_ID, MEGNEVEZES, FOKONYVISZAM from NAPLOK
  where CEG_ID = :CEG and UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 6 and coalesce(PENZNEM_ID, 1) = :PNK
    and trim(coalesce(FOKONYVISZAM, '')) <> ''
  order by KPKIEGYENLITES desc, NAPLO_ID
  into :OUT_NAPLO_ID, :OUT_NAPLONEV, :KASSZA;
  if (OUT_NAPLO_ID is null) then
  begin
    OUT_ERRORCODE = 4;
    suspend;
    exit;
  end
  FIZET = NYITOTT;
  if (PNK = 1) then
    FIZET = round(NYITOTT / 5, 0) * 5;
  KEREK = NYITOTT - FIZET;
  KFKVSZ = null;
  if (KEREK <> 0) then
  begin
    if ((KEREK > 0 and FSZ = 1) or (KEREK < 0 and FSZ = 2)) then
      KFKVSZ = IN_FKVSZ_KEREK_VESZT;
    else
      KFKVSZ = IN_FKVSZ_KEREK_NYER;
    if (not exists(select 1 from SZAMLATUKROK where CEG_ID = :CEG and UZLETIEV_ID = :EV and FOKONYVISZAMLA = :KFKVSZ
                   and JELLEG = 1)) then
    begin
      OUT_NAPLO_ID = null;
      OUT_NAPLONEV = null;
      OUT_ERRORCODE = 5;
      suspend;
      exit;
    end
  end
  select first 1 ARFOLYAM_BASE, ARFOLYAM_KONYVEL from KTETELGAZDESEMCSOPORTOK where KONYVELESTETELCSOPORT_ID = :CHARGE
  order by KTETELGAZDESEMCSOPORT_ID + 0 into :RB, :RK;
  /* the book amount pays the open book balance, the rounding takes its share */
  BFIZET = iif(BPN = PNK, FIZET, FN_FK_ARANY(FIZET, NYITOTT, BNYITOTT, KBASE));

  OUT_KONYVELES_ID = next value for GEN_KONYVELES_ID;
  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, BIZONYLATSZAM,
    MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME)
  values (:OUT_KONYVELES_ID, :CEG, :EV, 0, :OUT_NAPLO_ID, :DATUM, :SZAMLASZAM, 'Készpénzes kiegyenlítés', 0,
    current_timestamp);
  CS = next value for GEN_KONYVELESTETELCSOPORT_ID;
  insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, FSZJELLEG,
    AFATIPUS, PARTNER_ID, KOTESSZAM, SZ_KELTE, EFTDATUM, AFADATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID,
    KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY)
  values (:CS, :OUT_KONYVELES_ID, :TH, 'Készpénzes kiegyenlítés', :FSZ, 20, :PARTNER, :SZAMLASZAM, :DATUM, :DATUM,
    :DATUM, :BPN, :PNK, :PNK, :KHUF, :KBASE, :KKONYV, :KKONYV);
  GE = next value for GEN_KTETELGAZDESEMCSOPORT_ID;
  insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, CSOP_MEGNEVEZES,
    ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY)
  values (:GE, :CS, 'Készpénzes kiegyenlítés', :RB, :RK, :RK);
  insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,
    OSSZEG_BASE, OSSZEG_KIEGY)
  values (next value for GEN_KONYVELESTETEL_ID, :GE, iif(:FSZ = 1, :KASSZA, :PFKVSZ), iif(:FSZ = 1, :PFKVSZ, :KASSZA),
    :FIZET, :BFIZET, :FIZET);
  if (KEREK <> 0) then
    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL,
      OSSZEG_BASE, OSSZEG_KIEGY)
    values (next value for GEN_KONYVELESTETEL_ID, :GE,
      iif((:KEREK > 0 and :FSZ = 1) or (:KEREK < 0 and :FSZ = 2), :KFKVSZ, :PFKVSZ),
      iif((:KEREK > 0 and :FSZ = 1) or (:KEREK < 0 and :FSZ = 2), :PFKVSZ, :KFKVSZ),
      abs(:KEREK), abs(:BNYITOTT - :BFIZET), abs(:KEREK));
  execute procedure SP_FK_CALCKONYVKONTIRBR(:OUT_KONYVELES_ID);
  select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:OUT_KONYVELES_ID) into :OUT_SORSZAM;
  OUT_ERRORCODE = 0;
  suspend;
end^

/* SP_KONYVELES_PAROSIT: pairs a settlement booked without naming its charge with one
   charge. IN_KIEGY_KTCS_ID is the settlement's item group (nature 1 or 2, no KOTESSZAM),
   IN_ELOIRAS_KONYV_ID the charge's entry (its first item group of the same nature with
   an invoice number and no KOTESSZAM), IN_OSSZEG_KIEGY the paired amount in the charge's
   currency, IN_ARFOLYAM_KIEGY the charge currency's rate.
   - The paired part in the settlement's entry currency: the amount itself when the
     currencies are one, else amount x rate / the settlement's entry rate, rounded to its
     decimals; at most the settlement's partner-account amount.
   - The settlement's item group becomes the paired part: KOTESSZAM the invoice number,
     the charge's currency as settlement currency, its lines cut to the part (each line
     by the same share, rounded to the group's decimals) with their settlement amounts.
     The rest, when there is one, moves with the same economic-event groups and line
     accounts into a new item group without KOTESSZAM, which is returned for the next
     pair; a settlement paired whole returns its own item group. The entry's stored gross
     amounts and account lists are computed again (SP_FK_CALCKONYVKONTIRBR).
   - The charge's running account is locked first; a settlement already paired, or a
     charge that is not one, is refused with a message.
   - A pair that does not fit is refused with a message and changes nothing: both sides
     must be of final, not deleted entries of an open business year, of one firm and
     partner, and the amount must not be 0 and must fit the charge's open amount (its
     direction, at most its size).
   Amounts are numeric; a ratio goes through a six-decimal rate (FN_FK_ARANY). */
create or alter procedure SP_KONYVELES_PAROSIT (IN_KIEGY_KTCS_ID integer, IN_ELOIRAS_KONYV_ID integer,
  IN_OSSZEG_KIEGY double precision, IN_ARFOLYAM_KIEGY double precision)
returns (OUT_NEW_KTCS_ID integer)
as
  declare variable FSZ smallint;
  declare variable KOT varchar(30);
  declare variable PNS integer;
  declare variable KKS smallint;
  declare variable KBS smallint;
  declare variable CHARGE integer;
  declare variable SZAMLASZAM varchar(30);
  declare variable PNC integer;
  declare variable KKC smallint;
  declare variable F integer;
  declare variable OK smallint;
  declare variable RK double precision;
  declare variable P numeric(18,4);
  declare variable B numeric(18,4);
  declare variable X numeric(18,4);
  declare variable ESZ smallint;
  declare variable ET smallint;
  declare variable EL smallint;
  declare variable EC integer;
  declare variable PS integer;
  declare variable CSZ smallint;
  declare variable CT smallint;
  declare variable CL smallint;
  declare variable CC integer;
  declare variable PC integer;
  declare variable NYITOTT numeric(18,4);
  declare variable ENEV varchar(40);
  declare variable CNEV varchar(40);
  declare variable G integer;
  declare variable NG integer;
  declare variable L integer;
  declare variable LO numeric(18,4);
  declare variable LB numeric(18,4);
  declare variable NK numeric(18,4);
  declare variable NB numeric(18,4);
begin
  select C.FSZJELLEG, C.KOTESSZAM, C.KONYVELPENZNEM_ID, C.KEREKITES_KONYVEL, C.KEREKITES_BASE, C.PARTNER_ID,
         K.ELOROGZITES, K.TOROLT, K.CEG_ID, E.LEZARVA, E.MEGNEVEZES
  from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  join UZLETIEVEK E on E.UZLETIEV_ID = K.UZLETIEV_ID
  where C.KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID
  into :FSZ, :KOT, :PNS, :KKS, :KBS, :PS, :ESZ, :ET, :EC, :EL, :ENEV;
  if (FSZ is null or FSZ not in (1, 2)) then
    exception EXP_ORVENA_EXCEPTION 'A kiegyenlítés (ID: ' || coalesce(IN_KIEGY_KTCS_ID, 0) || ') nem létezik!';
  if (KOT is not null) then
    exception EXP_ORVENA_EXCEPTION 'A kiegyenlítés már párosítva van a(z) ' || KOT || ' számú számlával!';
  if (ESZ <> 0 or ET <> 0) then
    exception EXP_ORVENA_EXCEPTION 'Csak végleges, nem törölt könyvelés kiegyenlítése párosítható!';
  if (EL <> 0) then
    exception EXP_ORVENA_EXCEPTION 'A kiegyenlítés a(z) ' || trim(ENEV) || ' lezárt üzleti évben van, nem párosítható!';
  select first 1 C.KONYVELESTETELCSOPORT_ID, C.SZAMLASZAM, C.KONYVELPENZNEM_ID, C.KEREKITES_KONYVEL, C.PARTNER_ID,
         K.ELOROGZITES, K.TOROLT, K.CEG_ID, E.LEZARVA, E.MEGNEVEZES
  from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  join UZLETIEVEK E on E.UZLETIEV_ID = K.UZLETIEV_ID
  where C.KONYVELES_ID = :IN_ELOIRAS_KONYV_ID and C.FSZJELLEG = :FSZ and C.KOTESSZAM is null and C.SZAMLASZAM is not null
  order by C.KONYVELESTETELCSOPORT_ID + 0
  into :CHARGE, :SZAMLASZAM, :PNC, :KKC, :PC, :CSZ, :CT, :CC, :CL, :CNEV;
  select FOLYOSZAMLA_ID from FOLYOSZAMLA_KONYVELESCSOPORT where KONYVELESTETELCSOPORT_ID = :CHARGE into :F;
  if (CHARGE is null or F is null) then
    exception EXP_ORVENA_EXCEPTION 'Az előírás (ID: ' || coalesce(IN_ELOIRAS_KONYV_ID, 0) || ') nem létezik!';
  if (CSZ <> 0 or CT <> 0) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || SZAMLASZAM || ' számú számla előírása nem végleges vagy törölt, nem párosítható!';
  if (CL <> 0) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || SZAMLASZAM || ' számú számla előírása a(z) ' || trim(CNEV)
      || ' lezárt üzleti évben van, nem párosítható!';
  if (PS is null or PS <> PC or EC <> CC) then
    exception EXP_ORVENA_EXCEPTION 'A kiegyenlítés partnere nem a(z) ' || SZAMLASZAM || ' számú számla partnere!';
  select OUT_OK from SP_FOLYOSZAMLA_LOCK(:F) into :OK;
  if (OK = 0) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || SZAMLASZAM || ' számú számla folyószámláját egy másik felhasználó módosítja!';

  X = round(IN_OSSZEG_KIEGY, 4);
  select EGYENLEG from FOLYOSZAMLA where FOLYOSZAMLA_ID = :F into :NYITOTT;
  if (X = 0 or coalesce(NYITOTT, 0) = 0 or sign(X) <> sign(NYITOTT) or abs(X) > abs(NYITOTT)) then
    exception EXP_ORVENA_EXCEPTION 'A párosított összeg (' || X || ') nem fér a(z) ' || SZAMLASZAM
      || ' számú számla nyitott összegébe (' || coalesce(NYITOTT, 0) || ')!';
  select first 1 coalesce(ARFOLYAM_KONYVEL, 1) from KTETELGAZDESEMCSOPORTOK
  where KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID order by KTETELGAZDESEMCSOPORT_ID + 0 into :RK;
  if (PNS = 1 or coalesce(RK, 0) <= 0) then RK = 1;
  if (PNS = PNC) then
    P = X;
  else
    P = FN_FK_ARFERTEK(X, cast(coalesce(IN_ARFOLYAM_KIEGY, 1) / RK as decimal(18,6)), KKS);
  /* the settlement's partner-account amount in its entry currency */
  select coalesce(sum(cast(L.OSSZEG_KONYVEL as numeric(18,4))), 0)
  from KTETELGAZDESEMCSOPORTOK G
  join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID + 0
  join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
  join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  left join SZAMLATUKROK ST on ST.CEG_ID = K.CEG_ID and ST.UZLETIEV_ID = K.UZLETIEV_ID and ST.FOKONYVISZAMLA = L.T_FKVSZ
  left join SZAMLATUKROK SK on SK.CEG_ID = K.CEG_ID and SK.UZLETIEV_ID = K.UZLETIEV_ID and SK.FOKONYVISZAMLA = L.K_FKVSZ
  where G.KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID
    and iif(ST.TIPUS in (1, 2), 1, 0) + iif(SK.TIPUS in (1, 2), 1, 0) = 1
  into :B;
  if (B = 0) then
    exception EXP_ORVENA_EXCEPTION 'A kiegyenlítésnek nincs vevő vagy szállító soron összege!';
  if (abs(P) >= abs(B)) then
  begin
    X = FN_FK_ARANY(B, P, X, KKC);
    P = B;
  end
  OUT_NEW_KTCS_ID = IN_KIEGY_KTCS_ID;
  if (P <> B) then
  begin
    OUT_NEW_KTCS_ID = next value for GEN_KONYVELESTETELCSOPORT_ID;
    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, EFTDATUM,
      AFADATUM, FSZJELLEG, FIZETESIMOD_ID, PARTNER_ID, PBANKSZAMLA_ID, KATA_ADOZO, EVA_ADOZO, PENZFORGALMI, SZAMLASZAM,
      SZ_KELTE, SZ_FIZHAT, AFATIPUS, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE,
      KEREKITES_KONYVEL, KEREKITES_KIEGY, KONTIR)
    select :OUT_NEW_KTCS_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, EFTDATUM, AFADATUM, FSZJELLEG, FIZETESIMOD_ID,
      PARTNER_ID, PBANKSZAMLA_ID, KATA_ADOZO, EVA_ADOZO, PENZFORGALMI, SZAMLASZAM, SZ_KELTE, SZ_FIZHAT, AFATIPUS,
      BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL,
      KEREKITES_KIEGY, KONTIR
    from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID;
  end
  update KONYVELESTETELCSOPORTOK set KOTESSZAM = :SZAMLASZAM, KIEGYPENZNEM_ID = :PNC, KEREKITES_KIEGY = :KKC
  where KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID;
  for select KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK where KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID
      order by KTETELGAZDESEMCSOPORT_ID + 0 into :G
  do
  begin
    NG = null;
    if (P <> B) then
    begin
      NG = next value for GEN_KTETELGAZDESEMCSOPORT_ID;
      insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, GAZDASAGIESEMENY_ID,
        CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY)
      select :NG, :OUT_NEW_KTCS_ID, GAZDASAGIESEMENY_ID, CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY
      from KTETELGAZDESEMCSOPORTOK where KTETELGAZDESEMCSOPORT_ID = :G;
    end
    update KTETELGAZDESEMCSOPORTOK set ARFOLYAM_KIEGY = iif(:PNC = 1, null, :IN_ARFOLYAM_KIEGY)
    where KTETELGAZDESEMCSOPORT_ID = :G;
    for select KONYVELESTETEL_ID, cast(OSSZEG_KONYVEL as numeric(18,4)), cast(OSSZEG_BASE as numeric(18,4))
        from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = :G order by KONYVELESTETEL_ID + 0 into :L, :LO, :LB
    do
    begin
      NK = FN_FK_ARANY(P, B, LO, KKS);
      NB = FN_FK_ARANY(P, B, LB, KBS);
      if (NG is not null) then
        insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, GAZDASAGIESEMENYTETEL_ID, T_FKVSZ,
          K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_KONYVEL, OSSZEG_BASE, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID,
          GYKOD_KOLTSEGVISELO_ID, EGYENLEGSZORZO)
        select next value for GEN_KONYVELESTETEL_ID, :NG, GAZDASAGIESEMENYTETEL_ID, T_FKVSZ, K_FKVSZ, AFAKULCS_ID,
          AFABONTAS_ID, :LO - :NK, :LB - :NB, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID,
          EGYENLEGSZORZO
        from KONYVELESTETELEK where KONYVELESTETEL_ID = :L;
      update KONYVELESTETELEK set OSSZEG_KONYVEL = :NK, OSSZEG_BASE = :NB,
        OSSZEG_KIEGY = FN_FK_ARANY(:NK, :P, :X, :KKC)
      where KONYVELESTETEL_ID = :L;
    end
  end
  /* the groups' stored gross amounts and account lists follow their lines */
  select KONYVELES_ID from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = :IN_KIEGY_KTCS_ID into :G;
  execute procedure SP_FK_CALCKONYVKONTIRBR(:G);
  suspend;
end^

set term ; ^
