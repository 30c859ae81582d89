/* The VAT analysis behind the form-filler exports (the VAT return "65" with its partner
   lists and the summary statement A60). The program calls both procedures by name
   through the named statements of category "ANyK"; their rules are written above their
   bodies. */

set term ^ ;

/* SP_FK_AFAANALITIKA: the VAT analysis of a period — what the ledger lines with a VAT
   breakdown add to the base and to the VAT of each breakdown line of the return.

   Arguments: the firm, the first and last day of the period, and
   IN_PARTNER_ID    only the item groups of this partner (null: every group);
   IN_ELOROGZITES   1: pre-recorded entries count too (0: final entries only);
   IN_AFABONTAS_ID  only lines of this breakdown (null: every breakdown);
   IN_TOROLT        1: deleted entries count too (0: they are left out);
   IN_TELEPHELY_ID  only the item groups of this site (null: every site);
   IN_CSOPORTOSIT   1: one row per item group, breakdown and VAT rate with the sums of its
                    lines; 0: one row per ledger line.

   Rules:
   - An item group belongs to the period by its VAT date (AFADATUM); a group without one
     by its fulfilment date (EFTDATUM), then by its issue date (SZ_KELTE).
   - A line counts when it carries a VAT breakdown. Its role comes from the VAT kind of
     its accounts in the chart of its business year: the debit account when that has a
     VAT kind, otherwise the credit account. Kinds 1 (sales base) and 2 (purchase base)
     give the base (OUT_NETTO), kinds 3 (payable VAT) and 4 (reclaimable VAT) the VAT
     (OUT_AFA). A line whose accounts have no VAT kind adds nothing.
   - Signs: the sales kinds 1 and 3 count on the credit side and are negative on the
     debit side; the purchase kinds 2 and 4 count on the debit side and are negative on
     the credit side, so a credit note or a storno reduces the line it belongs to.
   - Amounts are the book-currency amounts (OSSZEG_BASE) to four decimals, unrounded:
     the program rounds the sums with its one rounding routine.
   - The VAT rate is the line's own (OUT_AFAKULCS_ID, null when it has none).
   - Rows come in the order of item group, breakdown, rate (and line). */
create or alter procedure SP_FK_AFAANALITIKA (
  IN_CEG_ID integer,
  IN_DATUM_TOL date,
  IN_DATUM_IG date,
  IN_PARTNER_ID integer = null,
  IN_ELOROGZITES smallint = 0,
  IN_AFABONTAS_ID integer = null,
  IN_TOROLT smallint = 0,
  IN_TELEPHELY_ID integer = null,
  IN_CSOPORTOSIT smallint = 1)
returns (
  OUT_KONYVELESTETELCSOPORT_ID integer,
  OUT_KONYVELESTETEL_ID integer,
  OUT_AFABONTAS_ID integer,
  OUT_AFAKULCS_ID integer,
  OUT_NETTO numeric(18,4),
  OUT_AFA numeric(18,4))
as
  declare variable CS integer;
  declare variable T integer;
  declare variable B integer;
  declare variable AK integer;
  declare variable TA integer;
  declare variable KA integer;
  declare variable OSSZEG numeric(18,4);
  declare variable SZORZO smallint;
  declare variable FAJTA integer;
  declare variable PREV_CS integer;
  declare variable PREV_B integer;
  declare variable PREV_AK integer;
  declare variable VAN smallint = 0;
begin
  for select CSP.KONYVELESTETELCSOPORT_ID, TT.KONYVELESTETEL_ID, TT.AFABONTAS_ID, TT.AFAKULCS_ID,
             TA.AFATIPUS, KA.AFATIPUS, cast(TT.OSSZEG_BASE as numeric(18,4))
      from KONYVELESEK K
      join KONYVELESTETELCSOPORTOK CSP on CSP.KONYVELES_ID = K.KONYVELES_ID
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = CSP.KONYVELESTETELCSOPORT_ID
      join KONYVELESTETELEK TT on TT.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
      left join SZAMLATUKROK TA on TA.CEG_ID = K.CEG_ID and TA.UZLETIEV_ID = K.UZLETIEV_ID and TA.FOKONYVISZAMLA = TT.T_FKVSZ
      left join SZAMLATUKROK KA on KA.CEG_ID = K.CEG_ID and KA.UZLETIEV_ID = K.UZLETIEV_ID and KA.FOKONYVISZAMLA = TT.K_FKVSZ
      where K.CEG_ID = :IN_CEG_ID
        and coalesce(CSP.AFADATUM, CSP.EFTDATUM, CSP.SZ_KELTE) between :IN_DATUM_TOL and :IN_DATUM_IG
        and TT.AFABONTAS_ID is not null
        and (K.ELOROGZITES = 0 or coalesce(:IN_ELOROGZITES, 0) = 1)
        and (K.TOROLT = 0 or coalesce(:IN_TOROLT, 0) = 1)
        and (:IN_PARTNER_ID is null or CSP.PARTNER_ID = :IN_PARTNER_ID)
        and (:IN_AFABONTAS_ID is null or TT.AFABONTAS_ID = :IN_AFABONTAS_ID)
        and (:IN_TELEPHELY_ID is null or CSP.TELEPHELY_ID = :IN_TELEPHELY_ID)
      order by CSP.KONYVELESTETELCSOPORT_ID, TT.AFABONTAS_ID, TT.AFAKULCS_ID, TT.KONYVELESTETEL_ID
      into :CS, :T, :B, :AK, :TA, :KA, :OSSZEG
  do
  begin
    FAJTA = null;
    SZORZO = 0;
    if (TA between 1 and 4) then
    begin
      FAJTA = TA;
      SZORZO = iif(TA in (2, 4), 1, -1);
    end
    else if (KA between 1 and 4) then
    begin
      FAJTA = KA;
      SZORZO = iif(KA in (1, 3), 1, -1);
    end
    if (FAJTA is not null) then
    begin
      if (coalesce(IN_CSOPORTOSIT, 1) = 0) then
      begin
        OUT_KONYVELESTETELCSOPORT_ID = CS;
        OUT_KONYVELESTETEL_ID = T;
        OUT_AFABONTAS_ID = B;
        OUT_AFAKULCS_ID = AK;
        OUT_NETTO = iif(FAJTA in (1, 2), SZORZO * OSSZEG, 0);
        OUT_AFA = iif(FAJTA in (3, 4), SZORZO * OSSZEG, 0);
        suspend;
      end
      else
      begin
        if (VAN = 1 and (CS is distinct from PREV_CS or B is distinct from PREV_B or AK is distinct from PREV_AK)) then
        begin
          suspend;
          VAN = 0;
        end
        if (VAN = 0) then
        begin
          OUT_KONYVELESTETELCSOPORT_ID = CS;
          OUT_KONYVELESTETEL_ID = null;
          OUT_AFABONTAS_ID = B;
          OUT_AFAKULCS_ID = AK;
          OUT_NETTO = 0;
          OUT_AFA = 0;
          VAN = 1;
          PREV_CS = CS;
          PREV_B = B;
          PREV_AK = AK;
        end
        if (FAJTA in (1, 2)) then
          OUT_NETTO = OUT_NETTO + SZORZO * OSSZEG;
        else
          OUT_AFA = OUT_AFA + SZORZO * OSSZEG;
      end
    end
  end
  if (VAN = 1) then
    suspend;
end^

/* SP_FK_65: the invoices of the VAT return's partner lists ("M" forms) for a period.

   Rules:
   - The period's invoices are the item groups of the VAT analysis of the period
     (SP_FK_AFAANALITIKA, final and not deleted entries) of nature 1 (customer) or 2
     (supplier) that have a partner; each group is one row with the sums of its base and
     VAT over all its breakdowns.
   - Foreign partners are not on the partner lists: a partner without a domestic tax number
     that has an EU tax number, a foreign tax number or a central address abroad is left
     out. A domestic partner without a tax number is returned with a null
     OUT_PARTNER_ADOSZAM: the program lists it as an error, it never merges such partners.
   - For every correction of the period (its original's number EREDETISZAMLA_SZAMA is set
     and differs from its own number) the groups of the same partner and nature whose own
     number is that original and whose VAT date lies before the period are returned too,
     each once however many corrections name it.
   - The advance settled on an invoice (OUT_ADOTTELOLEG_NETTO, OUT_ADOTTELOLEG_AFA): for a
     supplier group that has both positive and negative base lines, the sum of the
     negative lines (the advance deducted on the final invoice), otherwise 0.
   - The rows come unordered: the named statement "get_65M_Invoices2" orders them. */
create or alter procedure SP_FK_65 (IN_CEG_ID integer, IN_DATUM_TOL date, IN_DATUM_IG date)
returns (
  OUT_PARTNER_ID integer,
  OUT_PARTNER_ADOSZAM varchar(13),
  OUT_PARTNER_NEV varchar(100),
  OUT_FSZJELLEG smallint,
  OUT_KONYVELESTETELCSOPORT_ID integer,
  OUT_SZAMLASZAM varchar(30),
  OUT_EREDETISZAMLA_SZAMA varchar(30),
  OUT_KELTE date,
  OUT_EFTDATUM date,
  OUT_AFADATUM date,
  OUT_ELKESETTSZAMLA smallint,
  OUT_NETTO numeric(18,4),
  OUT_AFA numeric(18,4),
  OUT_ADOTTELOLEG_NETTO numeric(18,4),
  OUT_ADOTTELOLEG_AFA numeric(18,4))
as
  declare variable CS integer;
  declare variable NETTO numeric(18,4);
  declare variable AFA numeric(18,4);
  declare variable NEG_NETTO numeric(18,4);
  declare variable NEG_AFA numeric(18,4);
  declare variable POZ integer;
  declare variable P integer;
  declare variable F smallint;
  declare variable EREDETI varchar(30);
  declare variable ELOTTE date;
begin
  for select A.OUT_KONYVELESTETELCSOPORT_ID, sum(A.OUT_NETTO), sum(A.OUT_AFA),
             sum(iif(A.OUT_NETTO < 0, A.OUT_NETTO, 0)), sum(iif(A.OUT_AFA < 0, A.OUT_AFA, 0)),
             sum(iif(A.OUT_NETTO > 0, 1, 0))
      from SP_FK_AFAANALITIKA(:IN_CEG_ID, :IN_DATUM_TOL, :IN_DATUM_IG, null, 0, null, 0, null, 0) A
      group by A.OUT_KONYVELESTETELCSOPORT_ID
      into :CS, :NETTO, :AFA, :NEG_NETTO, :NEG_AFA, :POZ
  do
  begin
    OUT_PARTNER_ID = null;
    select CSP.PARTNER_ID, nullif(trim(P.ADOSZAM), ''), P.NEV, CSP.FSZJELLEG, CSP.SZAMLASZAM,
           nullif(trim(CSP.EREDETISZAMLA_SZAMA), ''), CSP.SZ_KELTE, CSP.EFTDATUM,
           coalesce(CSP.AFADATUM, CSP.EFTDATUM, CSP.SZ_KELTE), CSP.ELKESETTSZAMLA
      from KONYVELESTETELCSOPORTOK CSP
      join PARTNEREK P on P.PARTNER_ID = CSP.PARTNER_ID
      where CSP.KONYVELESTETELCSOPORT_ID = :CS and CSP.FSZJELLEG in (1, 2)
        and (nullif(trim(P.ADOSZAM), '') is not null
             or (nullif(trim(P.EUADOSZAM), '') is null and nullif(trim(P.ADOSZAM_IDEGEN), '') is null
                 and not exists (select 1 from PCIMEK PC where PC.PARTNER_ID = P.PARTNER_ID and PC.CIMTIPUS_ID = 4
                                 and PC.ORSZAG_ID is not null and PC.ORSZAG_ID <> 14)))
      into :OUT_PARTNER_ID, :OUT_PARTNER_ADOSZAM, :OUT_PARTNER_NEV, :OUT_FSZJELLEG, :OUT_SZAMLASZAM,
           :OUT_EREDETISZAMLA_SZAMA, :OUT_KELTE, :OUT_EFTDATUM, :OUT_AFADATUM, :OUT_ELKESETTSZAMLA;
    if (OUT_PARTNER_ID is not null) then
    begin
      OUT_KONYVELESTETELCSOPORT_ID = CS;
      OUT_NETTO = NETTO;
      OUT_AFA = AFA;
      OUT_ADOTTELOLEG_NETTO = iif(OUT_FSZJELLEG = 2 and POZ > 0 and NEG_NETTO < 0, NEG_NETTO, 0);
      OUT_ADOTTELOLEG_AFA = iif(OUT_FSZJELLEG = 2 and POZ > 0 and NEG_NETTO < 0, NEG_AFA, 0);
      suspend;
    end
  end

  /* The originals of the period's corrections, from before the period. */
  ELOTTE = dateadd(-1 day to IN_DATUM_TOL);
  for select distinct CSP.PARTNER_ID, CSP.FSZJELLEG, trim(CSP.EREDETISZAMLA_SZAMA)
      from SP_FK_AFAANALITIKA(:IN_CEG_ID, :IN_DATUM_TOL, :IN_DATUM_IG) A
      join KONYVELESTETELCSOPORTOK CSP on CSP.KONYVELESTETELCSOPORT_ID = A.OUT_KONYVELESTETELCSOPORT_ID
      where CSP.FSZJELLEG in (1, 2) and CSP.PARTNER_ID is not null
        and nullif(trim(CSP.EREDETISZAMLA_SZAMA), '') is not null
        and trim(CSP.EREDETISZAMLA_SZAMA) is distinct from trim(CSP.SZAMLASZAM)
      into :P, :F, :EREDETI
  do
  begin
    for select A.OUT_KONYVELESTETELCSOPORT_ID, sum(A.OUT_NETTO), sum(A.OUT_AFA)
        from SP_FK_AFAANALITIKA(:IN_CEG_ID, date '1900-01-01', :ELOTTE, :P) A
        join KONYVELESTETELCSOPORTOK CSP on CSP.KONYVELESTETELCSOPORT_ID = A.OUT_KONYVELESTETELCSOPORT_ID
        where CSP.FSZJELLEG = :F and trim(CSP.SZAMLASZAM) = :EREDETI
        group by A.OUT_KONYVELESTETELCSOPORT_ID
        into :CS, :NETTO, :AFA
    do
    begin
      select CSP.PARTNER_ID, nullif(trim(P.ADOSZAM), ''), P.NEV, CSP.FSZJELLEG, CSP.SZAMLASZAM,
             nullif(trim(CSP.EREDETISZAMLA_SZAMA), ''), CSP.SZ_KELTE, CSP.EFTDATUM,
             coalesce(CSP.AFADATUM, CSP.EFTDATUM, CSP.SZ_KELTE), CSP.ELKESETTSZAMLA
        from KONYVELESTETELCSOPORTOK CSP
        join PARTNEREK P on P.PARTNER_ID = CSP.PARTNER_ID
        where CSP.KONYVELESTETELCSOPORT_ID = :CS
        into :OUT_PARTNER_ID, :OUT_PARTNER_ADOSZAM, :OUT_PARTNER_NEV, :OUT_FSZJELLEG, :OUT_SZAMLASZAM,
             :OUT_EREDETISZAMLA_SZAMA, :OUT_KELTE, :OUT_EFTDATUM, :OUT_AFADATUM, :OUT_ELKESETTSZAMLA;
      OUT_KONYVELESTETELCSOPORT_ID = CS;
      OUT_NETTO = NETTO;
      OUT_AFA = AFA;
      OUT_ADOTTELOLEG_NETTO = 0;
      OUT_ADOTTELOLEG_AFA = 0;
      suspend;
    end
  end
end^

set term ; ^
