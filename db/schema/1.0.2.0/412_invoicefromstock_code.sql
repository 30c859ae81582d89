/* Invoices made of stock documents, and the stock they move.

   SP_SZAMLAFROMSZALLITO: the open quantities of one closed stock document onto an invoice
   or pro-forma, in the caller's (wait) transaction; a refusal (EXP_ORVENA_EXCEPTION with
   the Hungarian reason) or any error leaves everything to the caller's rollback.
   1. The document's header is locked. Refused: missing, deleted or open; a kind that is
      never invoiced (transfers, scrapping, other movements, supplier returns); a quote
      that was not accepted.
   2. IN_SZAMLA_ID null: a new open invoice of group IN_SZAMLACSOPORT_ID (1 invoice,
      2 pro-forma) in the year IN_EV. Outgoing for quotes, customer orders, delivery notes
      and customer returns, incoming for receipts and supplier orders. Its partner,
      addresses, site, currency and rate, payment method, discounts, texts, languages,
      parity and deal come from the document; the partner's billing address is taken
      when the document has none (no address at all is refused); the data versions are
      the latest. Issued today; the fulfilment date is the movement's date for delivery
      notes, receipts and returns, else today; the deadline is the payment method's days
      after the issue date. The block trigger gives an outgoing one its block. The
      display flags are the firm's (IN_SHOW*).
      IN_SZAMLA_ID given: an open invoice of the same partner, direction and currency;
      anything else is refused.
   3. Every line of the document with an open quantity (its quantity less what stock
      documents and invoice lines took over) becomes an own invoice line naming it
      (SZALLITOTETEL_ID) with that quantity taken over (SZALLITOTETEL_MENNY); its amounts
      are the source's when it takes the whole line, else computed again as the stock
      lines are. A customer return's lines go with quantities and amounts negated.
   4. A document whose lines all were taken over already is refused, so that a picked
      document never adds an empty conversion.
   The invoice's totals follow its lines through the line trigger; the document's
   invoiced status follows through SZAMLATETELEK_AIUD_SZALLITO.

   SZAMLAK_AU_KESZLET (replacing the one of 401): an invoice moves stock as it is closed
   by every own line with a product that is not a service, a warehouse and stock handling,
   unless the stock moved with the document the line came from: a line naming a quote's
   or an order's line moves stock (those documents move none), a line naming a delivery
   note's, receipt's or return's line, or a line that is not in this database, does not;
   nor does a line that a stock document made from the invoice moved already (closed
   first, not deleted), nor a storno's line whose original such a document was made from
   (the document stands for the goods, as a delivery note does under a storno of its
   invoice, whichever of the two moved them). The goods move in the firm's currency: the discounted unit price
   at the invoice's rate, rounded to four decimals, as the stock documents book theirs. The
   warehouses of its lines are locked first (SP_RAKTAR_ZAROL), as a stock document's.

   SP_SZAMLA_TETELMASOLAT (replacing the one of 220): as before, and a storno line
   (negated and linked) names the stock line of its original with the taken-over quantity
   negated, so the storno gives the document's quantities back to be invoiced again and
   moves exactly the stock its original moved. */

set term ^ ;

create or alter procedure SP_SZAMLAFROMSZALLITO (IN_SZAMLA_ID integer, IN_SZALLITOLEVEL_ID integer,
  IN_SZAMLACSOPORT_ID integer, IN_EV smallint, IN_SHOWUSER smallint = 0, IN_SHOWDISCOUNT smallint = 0,
  IN_SHOWMEGRENDELES smallint = 0, IN_USEIBANWHENEXISTS smallint = 0, IN_SHOWVATSUMMARY smallint = 0)
returns (OUT_SZAMLA_ID integer)
as
declare variable TIPUS integer;
declare variable LEZARVA smallint;
declare variable TOROLT smallint;
declare variable ELFOGADVA smallint;
declare variable PARTNER integer;
declare variable PCIM integer;
declare variable PENZNEM integer;
declare variable KELTE date;
declare variable IRANY smallint;
declare variable ELOJEL smallint;
declare variable SZ_IRANY smallint;
declare variable SZ_PARTNER integer;
declare variable SZ_PENZNEM integer;
declare variable SZ_LEZARVA smallint;
declare variable SZ_CSOPORT integer;
declare variable T integer;
declare variable NY numeric(18,6);
declare variable M numeric(18,6);
declare variable ALAP numeric(18,6);
declare variable SZLA_AR numeric(18,4);
declare variable AFAKULCS integer;
declare variable NETTO numeric(18,4);
declare variable AFA numeric(18,4);
declare variable BRUTTO numeric(18,4);
declare variable MENTES smallint;
declare variable TIZ integer;
declare variable N integer;
declare variable BANK integer;
declare variable BANKV integer;
begin
  OUT_SZAMLA_ID = 0;
  update SZALLITOLEVELEK set SZALLITOLEVEL_ID = SZALLITOLEVEL_ID where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
  select BIZONYLATTIPUS_ID, LEZARVA, TOROLT, ARAJANLAT_ELFOGADVA, PARTNER_ID, PCIM_ID, PENZNEM_ID, SZ_KELTE,
         iif(S.FORDITOTTAFA = 1 or S.SZAMLATIPUS_ID = 2, 1, 0)
  from SZALLITOLEVELEK S where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
  into :TIPUS, :LEZARVA, :TOROLT, :ELFOGADVA, :PARTNER, :PCIM, :PENZNEM, :KELTE, :MENTES;
  if (TIPUS is null) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat nem található!';
  if (TOROLT = 1) then
    exception EXP_ORVENA_EXCEPTION 'Törölt bizonylatból nem készíthető számla!';
  if (LEZARVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Csak lezárt bizonylatból készíthető számla!';
  if (TIPUS not in (12, 6, 4, 16, 7, 5)) then
    exception EXP_ORVENA_EXCEPTION 'Ebből a bizonylatfajtából nem készíthető számla!';
  if (TIPUS = 12 and ELFOGADVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Csak elfogadott árajánlatból készíthető számla!';
  if (PARTNER is null) then
    exception EXP_ORVENA_EXCEPTION 'Partner nélküli bizonylatból nem készíthető számla!';
  IRANY = iif(TIPUS in (7, 5), 1, -1);
  ELOJEL = iif(TIPUS = 16, -1, 1);

  if (IN_SZAMLA_ID is null) then
  begin
    if (PCIM is null) then
      select first 1 PCIM_ID from PCIMEK where PARTNER_ID = :PARTNER
      order by iif(CIMTIPUS_ID = 5, 0, 1), PCIM_ID into :PCIM;
    if (PCIM is null) then
      exception EXP_ORVENA_EXCEPTION 'A partnernek nincs címe, a számla nem készíthető el!';
    /* The firm's bank account as a new invoice takes it: the first of the document's
       currency (of its site or of none), else the firm's default; with its latest version. */
    select first 1 B.CEGBANKSZAMLA_ID from CEGBANKSZAMLAK B join SZALLITOLEVELEK S on S.CEG_ID = B.CEG_ID
    where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID and B.PENZNEM_ID = S.PENZNEM_ID
      and (B.TELEPHELY_ID is null or B.TELEPHELY_ID = S.TELEPHELY_ID)
    order by B.CEGBANKSZAMLA_ID into :BANK;
    if (BANK is null) then
      select first 1 B.CEGBANKSZAMLA_ID from CEGBANKSZAMLAK B join SZALLITOLEVELEK S on S.CEG_ID = B.CEG_ID
      where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID and B.D_EFAULT = 1
      order by B.CEGBANKSZAMLA_ID into :BANK;
    if (BANK is not null) then
      select max(CEGBANKSZAMLAVALTOZAT_ID) from CEGBANKSZAMLAVALTOZATOK where CEGBANKSZAMLA_ID = :BANK into :BANKV;
    OUT_SZAMLA_ID = next value for GEN_SZAMLA_ID;
    insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, SZAMLAJELLEG_ID,
      SZAMLAVERSION, UTOLAGOSROGZITES, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, CEGVALTOZAT_ID, PARTNER_ID,
      PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, PSZCIM_ID, PSZCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT,
      SZ_TELJIDO, KEDVEZMENY, KEDVEZMENY_FIZMOD, KEDVEZMENY_DISCOUNT, DISCOUNT, DISCOUNT_VISIBLE, LEZARVA,
      STORNOZOTT, FORMATUM_ID, NYELV1_ID, NYELV2_ID, PARITAS_ID, PARITAS_HELYE, USER_ID, UGYLET_ID, MEGJEGYZES,
      FOOTER, EGYEDI_CANDF, TETELTIZEDES, SHOWDISCOUNT, SHOWUSER, SHOWMEGRENDELES, SHOWVATSUMMARYONALLINVOICETYPE,
      USEIBANWHENEXISTS, TELEPHELY_ID, TELEPHELYVALTOZAT_ID, CEGBANKSZAMLA_ID, CEGBANKSZAMLAVALTOZAT_ID)
    select :OUT_SZAMLA_ID, S.CEG_ID, :IN_EV, :IRANY, :IN_SZAMLACSOPORT_ID, S.SZAMLATIPUS_ID, 1,
      2, 0, S.FORDITOTTAFA, S.PENZNEM_ID, S.ARFOLYAM, S.CEGVALTOZAT_ID, S.PARTNER_ID,
      coalesce((select max(V.PARTNERVALTOZAT_ID) from PARTNERVALTOZATOK V where V.PARTNER_ID = S.PARTNER_ID),
               S.PARTNERVALTOZAT_ID, 0),
      :PCIM,
      coalesce((select max(V.PCIMVALTOZAT_ID) from PCIMVALTOZATOK V where V.PCIM_ID = :PCIM),
               iif(S.PCIM_ID = :PCIM, S.PCIMVALTOZAT_ID, null), 0),
      S.PSZALLCIM_ID,
      iif(S.PSZALLCIM_ID is null, null,
          coalesce((select max(V.PCIMVALTOZAT_ID) from PCIMVALTOZATOK V where V.PCIM_ID = S.PSZALLCIM_ID),
                   S.PSZALLCIMVALTOZAT_ID, 0)),
      S.FIZETESIMOD_ID, current_date,
      dateadd(day, coalesce((select F.FIZHAT from FIZETESIMODOK F where F.FIZETESIMOD_ID = S.FIZETESIMOD_ID), 0),
              current_date),
      iif(S.BIZONYLATTIPUS_ID in (4, 7, 16), S.SZ_KELTE, current_date),
      S.KEDVEZMENY, S.KEDVEZMENY_FIZMOD, coalesce(S.KEDVEZMENY_DISCOUNT, 0), S.DISCOUNT, S.DISCOUNT_VISIBLE, 0,
      0, S.FORMATUM_ID, S.NYELV1_ID, S.NYELV2_ID, S.PARITAS_ID, S.PARITAS_HELYE,
      coalesce(cast(rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID') as integer), S.USER_ID),
      S.UGYLET_ID, S.MEGJEGYZES, S.FOOTER, S.EGYEDI_CANDF,
      (select P.TETELTIZEDES from PENZNEMEK P where P.PENZNEM_ID = S.PENZNEM_ID),
      coalesce(:IN_SHOWDISCOUNT, 0), coalesce(:IN_SHOWUSER, 0), coalesce(:IN_SHOWMEGRENDELES, 0),
      coalesce(:IN_SHOWVATSUMMARY, 0), coalesce(:IN_USEIBANWHENEXISTS, 0), S.TELEPHELY_ID, S.TELEPHELYVALTOZAT_ID,
      :BANK, :BANKV
    from SZALLITOLEVELEK S where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
    insert into SZAMLA_KEDV (SZAMLA_ID, KEDVEZMENY_ID)
      select :OUT_SZAMLA_ID, KEDVEZMENY_ID from SZALLEV_KEDV where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
  end
  else
  begin
    update SZAMLAK set SZAMLA_ID = SZAMLA_ID where SZAMLA_ID = :IN_SZAMLA_ID;
    select IRANY, PARTNER_ID, PENZNEM_ID, LEZARVA, SZAMLACSOPORT_ID from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
    into :SZ_IRANY, :SZ_PARTNER, :SZ_PENZNEM, :SZ_LEZARVA, :SZ_CSOPORT;
    if (SZ_IRANY is null) then
      exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
    if (SZ_LEZARVA = 1) then
      exception EXP_ORVENA_EXCEPTION 'Lezárt számlához nem adható tétel!';
    if (SZ_PARTNER <> PARTNER) then
      exception EXP_ORVENA_EXCEPTION 'Egy számlára csak egy partner bizonylatai kerülhetnek!';
    if (SZ_IRANY <> IRANY) then
      exception EXP_ORVENA_EXCEPTION 'Bejövő és kimenő bizonylat nem kerülhet egy számlára!';
    if (SZ_PENZNEM <> PENZNEM) then
      exception EXP_ORVENA_EXCEPTION 'Egy számlára csak azonos pénznemű bizonylatok kerülhetnek!';
    OUT_SZAMLA_ID = IN_SZAMLA_ID;
  end

  select coalesce(P.TETELTIZEDES, 2) from SZALLITOLEVELEK S left join PENZNEMEK P on P.PENZNEM_ID = S.PENZNEM_ID
  where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :TIZ;
  N = 0;
  for select T.SZALLITOTETEL_ID, T.MENNYISEG, coalesce(T.MENNYISEG_ALAP, T.MENNYISEG), T.SZLA_AR, T.AFAKULCS_ID,
             T.NETTO, T.AFA, T.BRUTTO, X.OUT_NYITOTT
      from SZALLITOTETELEK T left join SP_SZALLITOTETEL_NYITOTT(T.SZALLITOTETEL_ID) X on 1 = 1
      where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID order by T.SZALLITOTETEL_ID
      into :T, :M, :ALAP, :SZLA_AR, :AFAKULCS, :NETTO, :AFA, :BRUTTO, :NY do
  begin
    if (NY > 0) then
    begin
      if (NY <> M) then
      begin
        ALAP = iif(M = 0, NY, cast(cast(NY * ALAP as numeric(18,6)) / M as numeric(18,6)));
        select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_SZALLITOTETEL_OSSZEG(:SZLA_AR, :ALAP, :AFAKULCS, :MENTES, :TIZ)
        into :NETTO, :AFA, :BRUTTO;
      end
      insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, RAKTAR_ID,
        AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG, MEEGYS_ID,
        MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, MEGRENDSZAM, MEGJEGYZES, NINCS_KESZLETKEZELES,
        GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, SZALLITOTETEL_ID, SZALLITOTETEL_MENNY)
      select next value for GEN_SZAMLATETEL_ID, :OUT_SZAMLA_ID, 1, T.TERMEK_ID, T.CIKKSZAM,
        coalesce(T.MEGNEVEZES, P.MEGNEVEZES), T.RAKTAR_ID, T.AFAKULCS_ID, T.KULONBOZETI_ADOZAS, T.FOGYAR,
        T.KEDVEZMENY, T.KEDVEZMENY_ADHATO, T.SZLA_AR, :ELOJEL * :NY, T.MEEGYS_ID, :ELOJEL * :ALAP,
        coalesce(T.MEEGYSALAP_ID, P.MEEGYS1_ID), :ELOJEL * :NETTO, :ELOJEL * :AFA, :ELOJEL * :BRUTTO,
        left(T.MEGRENDSZAM, 20), T.MEGJEGYZES, coalesce(T.NINCS_KESZLETKEZELES, 0), T.GYKOD_MUNKASZAM_ID,
        T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_KOLTSEGVISELO_ID, T.SZALLITOTETEL_ID, :NY
      from SZALLITOTETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
      where T.SZALLITOTETEL_ID = :T;
      N = N + 1;
    end
  end
  if (N = 0) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat minden tétele számlázva van már!';
  update SZALLITOLEVELEK set SZAMLA_ID = :OUT_SZAMLA_ID
  where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID and SZAMLA_ID is null;
  suspend;
end^

create or alter trigger SZAMLAK_AU_KESZLET for SZAMLAK
active after update position 10
as
declare variable R integer;
begin
  if (old.LEZARVA = 0 and new.LEZARVA = 1 and new.SZAMLACSOPORT_ID = 1 and new.IRANY in (-1, 1)) then
  begin
    for select distinct RAKTAR_ID from SZAMLATETELEK
        where SZAMLA_ID = new.SZAMLA_ID and SAJAT = 1 and RAKTAR_ID is not null order by 1 into :R do
      execute procedure SP_RAKTAR_ZAROL(:R);
    insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, SZAMLATETEL_ID)
    select new.CEG_ID, T.TERMEK_ID, T.RAKTAR_ID, new.IRANY * coalesce(T.MENNYISEG_ALAP, T.MENNYISEG),
           round(T.SZLA_AR * iif(new.PENZNEM_ID = 1, 1, coalesce(nullif(new.ARFOLYAM, 0), 1)), 4),
           coalesce(new.SZ_TELJIDO, new.SZ_KELTE, current_date), T.SZAMLATETEL_ID
    from SZAMLATETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
    where T.SZAMLA_ID = new.SZAMLA_ID and T.SAJAT = 1 and T.RAKTAR_ID is not null
      and (T.SZALLITOTETEL_ID is null
           or exists(select 1 from SZALLITOTETELEK ST join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = ST.SZALLITOLEVEL_ID
                     where ST.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID and S.BIZONYLATTIPUS_ID in (12, 5, 6)))
      and P.SZOLGALTATAS = 0 and coalesce(T.NINCS_KESZLETKEZELES, 0) = 0
      and coalesce(T.MENNYISEG_ALAP, T.MENNYISEG, 0) <> 0
      and not exists(select 1 from SZALLITOTETELEK X
                       join SZALLITOLEVELEK XS on XS.SZALLITOLEVEL_ID = X.SZALLITOLEVEL_ID and XS.TOROLT = 0
                       join KESZLETMOZGASOK M on M.SZALLITOTETEL_ID = X.SZALLITOTETEL_ID and M.STORNO = 0
                     where X.SZAMLATETEL_ID = T.SZAMLATETEL_ID)
      and not (new.SZAMLAJELLEG_ID = 2 and exists(select 1 from SZALLITOTETELEK X
                       join SZALLITOLEVELEK XS on XS.SZALLITOLEVEL_ID = X.SZALLITOLEVEL_ID and XS.TOROLT = 0
                     where X.SZAMLATETEL_ID = T.ELLENTETEL_ID));
  end
end^

create or alter procedure SP_SZAMLA_TETELMASOLAT (IN_FROM integer, IN_TO integer, IN_ELOJEL smallint,
  IN_SAJAT smallint, IN_LINK smallint, IN_CSAKSAJAT smallint, IN_ELOLEGNELKUL smallint)
as
declare variable T integer;
declare variable N integer;
declare variable STORNO smallint;
begin
  STORNO = iif(IN_ELOJEL = -1 and IN_LINK = 1 and IN_SAJAT = 1, 1, 0);
  for select SZAMLATETEL_ID from SZAMLATETELEK
      where SZAMLA_ID = :IN_FROM and (:IN_CSAKSAJAT = 0 or SAJAT = 1)
        and (:IN_ELOLEGNELKUL = 0 or ELOLEGSZAMLA_ID is null)
      order by SAJAT desc, coalesce(NOS_LINE_NUMBER, SZAMLATETEL_ID), SZAMLATETEL_ID
      into :T
  do
  begin
    N = null;
    if (IN_LINK = 1) then
      select OUT_SORSZAM from SP_SZAMLATETEL_SORSZAM(:T) into :N;
    insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
      MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, ELLENTETEL_ID, ELOLEGSZAMLA_ID, MEGRENDSZAM,
      FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID,
      GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, NOS_LINE_NUMBER, SZALLITOTETEL_ID,
      SZALLITOTETEL_MENNY)
    select next value for GEN_SZAMLATETEL_ID, :IN_TO, :IN_SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR,
      MENNYISEG * :IN_ELOJEL, MEEGYS_ID, MENNYISEG_ALAP * :IN_ELOJEL, MEEGYSALAP_ID,
      NETTO * :IN_ELOJEL, AFA * :IN_ELOJEL, BRUTTO * :IN_ELOJEL,
      iif(:IN_LINK = 1, SZAMLATETEL_ID, null), ELOLEGSZAMLA_ID, MEGRENDSZAM,
      FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID,
      GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, :N,
      iif(:STORNO = 1, SZALLITOTETEL_ID, null), iif(:STORNO = 1, -SZALLITOTETEL_MENNY, null)
    from SZAMLATETELEK where SZAMLATETEL_ID = :T;
  end
end^

set term ; ^
