/* The settlement and book-amount correction procedures of the ledger editor. A file of
   its own: the temporary table of 302 is usable only after a commit. */

set term ^ ;

/* SP_FK_BASEOSSZEGKORREKCIO: the rounding of single lines never leaves an economic-event
   group unbalanced in the book or the settlement currency.
   - Only lines with one account take part; a line with both accounts balances itself.
   - When the group's entry amounts balance (debit-only total = credit-only total) and its
     book amounts do not, the difference is taken off (debit side) or put on (credit
     side) the one-sided line with the largest absolute book amount, the lowest key first
     on a tie. The settlement amounts (where not null) are corrected the same way.
   - A group whose entry amounts do not balance is left as it is (it is not complete yet;
     the entry check reports it). */
create or alter procedure SP_FK_BASEOSSZEGKORREKCIO (IN_KTETELGAZDESEMCSOPORT_ID integer)
as
  declare variable DK numeric(18,4);
  declare variable DB numeric(18,4);
  declare variable DS numeric(18,4);
  declare variable ID integer;
  declare variable TSIDE smallint;
begin
  select coalesce(sum(iif(T_FKVSZ is not null and K_FKVSZ is null, 1, iif(T_FKVSZ is null and K_FKVSZ is not null, -1, 0))
           * cast(OSSZEG_KONYVEL as numeric(18,4))), 0),
         coalesce(sum(iif(T_FKVSZ is not null and K_FKVSZ is null, 1, iif(T_FKVSZ is null and K_FKVSZ is not null, -1, 0))
           * cast(OSSZEG_BASE as numeric(18,4))), 0),
         coalesce(sum(iif(T_FKVSZ is not null and K_FKVSZ is null, 1, iif(T_FKVSZ is null and K_FKVSZ is not null, -1, 0))
           * cast(OSSZEG_KIEGY as numeric(18,4))), 0)
  from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = :IN_KTETELGAZDESEMCSOPORT_ID
  into :DK, :DB, :DS;
  if (DK <> 0 or (DB = 0 and DS = 0)) then
    exit;
  ID = null;
  select first 1 KONYVELESTETEL_ID, iif(T_FKVSZ is not null, 1, 0) from KONYVELESTETELEK
  where KTETELGAZDESEMCSOPORT_ID = :IN_KTETELGAZDESEMCSOPORT_ID
    and ((T_FKVSZ is not null and K_FKVSZ is null) or (T_FKVSZ is null and K_FKVSZ is not null))
  order by abs(OSSZEG_BASE) desc, KONYVELESTETEL_ID
  into :ID, :TSIDE;
  if (ID is null) then
    exit;
  update KONYVELESTETELEK set
    OSSZEG_BASE = cast(OSSZEG_BASE as numeric(18,4)) - iif(:TSIDE = 1, :DB, -:DB),
    OSSZEG_KIEGY = iif(OSSZEG_KIEGY is null, null, cast(OSSZEG_KIEGY as numeric(18,4)) - iif(:TSIDE = 1, :DS, -:DS))
  where KONYVELESTETEL_ID = :ID;
end^

/* SP_FK_KIEGYENLITES: the settlement lines of the open items the editor handed over in
   KIEGYENLITES_TMP (the caller's transaction's rows), booked in entry IN_KONYVELES_ID
   with business event IN_GAZDASAGIESEMENY_ID.
   - The business event must exist and have lines; else nothing is written and an error
     says so. The entry must exist.
   - One item group per handed-over item, in the order of the charges' item groups and
     invoice numbers. The first item goes into the entry's latest item group when that
     has no economic-event group yet (the one the user stands on); every other item gets
     a new item group at IN_TELEPHELY_ID with the dates of the entry's latest group.
   - The item group becomes a settlement: the charge's nature, VAT type 20, the item's
     partner, invoice number (KOTESSZAM), entry currency and decimals, the charge's
     currency as settlement currency with its decimals, the year's book currency with its
     ledger decimals, the item's small-taxpayer flag; no payment method.
   - One economic-event group of the business event per item, with the rates: entry rate
     and settlement rate of the item (none for HUF); the book rate is the entry rate when
     the book currency is the entry currency, the settlement rate when it is the
     settlement currency, else none (HUF book currency).
   - One line per template line in key order. Percentage mode: the template's percentage
     of the item's amounts; amount mode: the whole amounts (a settlement is as large as the
     item). The entry amount is rounded to the entry decimals, the settlement amount to
     the settlement decimals, both half away from zero; the book amount is the entry
     amount in the book currency when they are one currency, the settlement amount when
     the book currency is the settlement currency, else the entry amount times the entry
     rate rounded to the book decimals.
   - Accounts: a template account of customer or supplier type (1, 2) is replaced by the
     charge's partner account (the first account of that type on the charge's lines); an
     account of bank type (3) in a bank journal, or of cash type (4) in a cash journal, by
     the journal's own account when it has one. Accounts missing from the chart keep as
     they are.
   - The rows of KIEGYENLITES_TMP are deleted at the end. */
create or alter procedure SP_FK_KIEGYENLITES (IN_KONYVELES_ID integer, IN_GAZDASAGIESEMENY_ID integer,
  IN_TELEPHELY_ID integer)
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable NAPLOTIPUS integer;
  declare variable NAPLOFKVSZ varchar(15);
  declare variable PERCENT smallint;
  declare variable BASEPN integer;
  declare variable KB smallint;
  declare variable KH smallint;
  declare variable LASTCS integer;
  declare variable ELSO smallint;
  declare variable CHARGE integer;
  declare variable PARTNER integer;
  declare variable SZAMLASZAM varchar(30);
  declare variable OK numeric(18,4);
  declare variable OE numeric(18,4);
  declare variable RK decimal(18,6);
  declare variable RE decimal(18,6);
  declare variable PNK integer;
  declare variable PNE integer;
  declare variable DATUM date;
  declare variable KATA smallint;
  declare variable KKE smallint;
  declare variable KKK smallint;
  declare variable FSZ smallint;
  declare variable CS integer;
  declare variable GE integer;
  declare variable RB decimal(18,6);
  declare variable GT integer;
  declare variable ERTEK numeric(18,4);
  declare variable TF varchar(15);
  declare variable KF varchar(15);
  declare variable AK integer;
  declare variable AB integer;
  declare variable M1 integer;
  declare variable M2 integer;
  declare variable M3 integer;
  declare variable LK numeric(18,4);
  declare variable LE numeric(18,4);
  declare variable LB numeric(18,4);
  declare variable TIP integer;
  declare variable PFKVSZ varchar(15);
  declare variable SZ_KELTE date;
  declare variable EFTDATUM date;
  declare variable AFADATUM date;
begin
  select K.CEG_ID, K.UZLETIEV_ID, N.NAPLOTIPUS_ID, N.FOKONYVISZAM, U.PENZNEM_ID
  from KONYVELESEK K
  left join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
  join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
  where K.KONYVELES_ID = :IN_KONYVELES_ID
  into :CEG, :EV, :NAPLOTIPUS, :NAPLOFKVSZ, :BASEPN;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A könyvelés (ID: ' || coalesce(IN_KONYVELES_ID, 0) || ') nem létezik!';
  select PERCENTMODE from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = :IN_GAZDASAGIESEMENY_ID into :PERCENT;
  if (PERCENT is null or not exists(select 1 from GAZDASAGIESEMENYTETELEK
                                    where GAZDASAGIESEMENY_ID = :IN_GAZDASAGIESEMENY_ID)) then
    exception EXP_ORVENA_EXCEPTION 'A kiegyenlítéshez nincs tételekkel rendelkező gazdasági esemény megadva!';
  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, :BASEPN) into :KB;
  select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG, 1) into :KH;

  select first 1 C.KONYVELESTETELCSOPORT_ID, C.SZ_KELTE, C.EFTDATUM, C.AFADATUM
  from KONYVELESTETELCSOPORTOK C where C.KONYVELES_ID = :IN_KONYVELES_ID
  order by C.KONYVELESTETELCSOPORT_ID desc
  into :LASTCS, :SZ_KELTE, :EFTDATUM, :AFADATUM;
  if (LASTCS is not null and exists(select 1 from KTETELGAZDESEMCSOPORTOK G
                                    where G.KONYVELESTETELCSOPORT_ID = :LASTCS)) then
    ELSO = 0;
  else
    ELSO = 1;

  for select T.KONYVELESTETELCSOPORT_ID, T.PARTNER_ID, T.SZAMLASZAM, T.OSSZEG_KONYVEL, T.OSSZEG_ELOIR,
             T.ARFOLYAM_KONYVEL, T.ARFOLYAM_ELOIR, T.KONYVELPENZNEM_ID, T.ELOIRPENZNEM_ID, T.DATUM,
             coalesce(T.KATA_ADOZO, 0), coalesce(T.KEREKIT_ELOIR, 0), coalesce(T.KEREKIT_KONYVEL, 0), C.FSZJELLEG
      from KIEGYENLITES_TMP T
      left join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = T.KONYVELESTETELCSOPORT_ID
      order by T.KONYVELESTETELCSOPORT_ID, T.SZAMLASZAM
      into :CHARGE, :PARTNER, :SZAMLASZAM, :OK, :OE, :RK, :RE, :PNK, :PNE, :DATUM, :KATA, :KKE, :KKK, :FSZ
  do
  begin
    if (FSZ is null) then
      exception EXP_ORVENA_EXCEPTION 'A kiegyenlítendő tétel (ID: ' || coalesce(CHARGE, 0) || ') nem létezik!';
    if (PNK = 1) then RK = null;
    if (coalesce(PNE, 1) = 1) then RE = null;
    if (PNE is null) then PNE = PNK;
    if (ELSO = 1 and LASTCS is not null) then
    begin
      CS = LASTCS;
      update KONYVELESTETELCSOPORTOK set FSZJELLEG = :FSZ, AFATIPUS = 20, PARTNER_ID = :PARTNER,
        KOTESSZAM = :SZAMLASZAM, KONYVELPENZNEM_ID = :PNK, KEREKITES_KONYVEL = :KKK, KIEGYPENZNEM_ID = :PNE,
        KEREKITES_KIEGY = :KKE, BASEPENZNEM_ID = :BASEPN, KEREKITES_BASE = :KB, KEREKITES_HUF = :KH,
        KATA_ADOZO = :KATA, FIZETESIMOD_ID = null, SZ_FIZHAT = null
      where KONYVELESTETELCSOPORT_ID = :CS;
    end
    else
    begin
      CS = next value for GEN_KONYVELESTETELCSOPORT_ID;
      insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, AFATIPUS,
        PARTNER_ID, KOTESSZAM, SZ_KELTE, EFTDATUM, AFADATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID,
        KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY, KATA_ADOZO)
      values (:CS, :IN_KONYVELES_ID, :IN_TELEPHELY_ID, :FSZ, 20, :PARTNER, :SZAMLASZAM,
        coalesce(:SZ_KELTE, :DATUM, current_date), coalesce(:EFTDATUM, :DATUM, current_date),
        coalesce(:AFADATUM, :DATUM, current_date), :BASEPN, :PNK, :PNE, :KH, :KB, :KKK, :KKE, :KATA);
    end
    ELSO = 0;
    RB = iif(BASEPN = PNK, RK, iif(BASEPN = PNE, RE, null));
    if (BASEPN = 1) then RB = null;
    GE = next value for GEN_KTETELGAZDESEMCSOPORT_ID;
    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, GAZDASAGIESEMENY_ID,
      ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY)
    values (:GE, :CS, :IN_GAZDASAGIESEMENY_ID, :RB, :RK, :RE);

    for select GAZDASAGIESEMENYTETEL_ID, ERTEK, T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, GYKOD_MUNKASZAM_ID,
               GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID
        from GAZDASAGIESEMENYTETELEK where GAZDASAGIESEMENY_ID = :IN_GAZDASAGIESEMENY_ID
        order by GAZDASAGIESEMENYTETEL_ID
        into :GT, :ERTEK, :TF, :KF, :AK, :AB, :M1, :M2, :M3
    do
    begin
      if (PERCENT = 1) then
      begin
        LK = FN_FK_ARFERTEK(OK, cast(ERTEK / 100.00 as decimal(18,6)), KKK);
        LE = FN_FK_ARFERTEK(coalesce(OE, OK), cast(ERTEK / 100.00 as decimal(18,6)), KKE);
      end
      else
      begin
        LK = round(OK, KKK);
        LE = round(coalesce(OE, OK), KKE);
      end
      if (BASEPN = PNK) then
        LB = LK;
      else if (BASEPN = PNE) then
        LB = LE;
      else
        LB = FN_FK_ARFERTEK(LK, coalesce(RK, 1), KB);
      /* the charge's partner account and the journal's own account */
      TIP = null;
      select TIPUS from SZAMLATUKROK where CEG_ID = :CEG and UZLETIEV_ID = :EV and FOKONYVISZAMLA = :TF into :TIP;
      if (TIP in (1, 2)) then
      begin
        PFKVSZ = null;
        select first 1 iif(S1.TIPUS = :TIP, L.T_FKVSZ, L.K_FKVSZ)
        from KONYVELESTETELEK L
        join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = L.KTETELGAZDESEMCSOPORT_ID
        left join SZAMLATUKROK S1 on S1.CEG_ID = :CEG and S1.UZLETIEV_ID = :EV and S1.FOKONYVISZAMLA = L.T_FKVSZ
        left join SZAMLATUKROK S2 on S2.CEG_ID = :CEG and S2.UZLETIEV_ID = :EV and S2.FOKONYVISZAMLA = L.K_FKVSZ
        where G.KONYVELESTETELCSOPORT_ID = :CHARGE and (S1.TIPUS = :TIP or S2.TIPUS = :TIP)
        order by L.KONYVELESTETEL_ID
        into :PFKVSZ;
        if (PFKVSZ is not null) then TF = PFKVSZ;
      end
      else if (NAPLOFKVSZ is not null and ((TIP = 3 and NAPLOTIPUS = 5) or (TIP = 4 and NAPLOTIPUS = 6))) then
        TF = NAPLOFKVSZ;
      TIP = null;
      select TIPUS from SZAMLATUKROK where CEG_ID = :CEG and UZLETIEV_ID = :EV and FOKONYVISZAMLA = :KF into :TIP;
      if (TIP in (1, 2)) then
      begin
        PFKVSZ = null;
        select first 1 iif(S1.TIPUS = :TIP, L.T_FKVSZ, L.K_FKVSZ)
        from KONYVELESTETELEK L
        join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = L.KTETELGAZDESEMCSOPORT_ID
        left join SZAMLATUKROK S1 on S1.CEG_ID = :CEG and S1.UZLETIEV_ID = :EV and S1.FOKONYVISZAMLA = L.T_FKVSZ
        left join SZAMLATUKROK S2 on S2.CEG_ID = :CEG and S2.UZLETIEV_ID = :EV and S2.FOKONYVISZAMLA = L.K_FKVSZ
        where G.KONYVELESTETELCSOPORT_ID = :CHARGE and (S1.TIPUS = :TIP or S2.TIPUS = :TIP)
        order by L.KONYVELESTETEL_ID
        into :PFKVSZ;
        if (PFKVSZ is not null) then KF = PFKVSZ;
      end
      else if (NAPLOFKVSZ is not null and ((TIP = 3 and NAPLOTIPUS = 5) or (TIP = 4 and NAPLOTIPUS = 6))) then
        KF = NAPLOFKVSZ;
      insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, GAZDASAGIESEMENYTETEL_ID, T_FKVSZ,
        K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_KONYVEL, OSSZEG_BASE, OSSZEG_KIEGY, GYKOD_MUNKASZAM_ID,
        GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID)
      values (next value for GEN_KONYVELESTETEL_ID, :GE, :GT, :TF, :KF, :AK, :AB, :LK, :LB, :LE, :M1, :M2, :M3);
    end
  end
  delete from KIEGYENLITES_TMP;
end^

set term ; ^
