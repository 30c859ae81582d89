/* Storno, correction, copy and the invoice made of a pro-forma. Every procedure works in
   the caller's transaction: a refusal (EXP_ORVENA_EXCEPTION with the Hungarian reason) or
   any error leaves everything to the caller's rollback.

   SP_SZAMLA_FEJMASOLAT (internal): a new open header as a copy of an invoice, with the
   group, character, year and dates the caller gives, so that the block trigger
   (SZAMLAK_BIU_BIZSZAM) gives it the open block of that year and group at once. What
   belongs to the original alone is not copied: number, serial, block, the closed and
   cancelled marks, settlements, used advance, interest letter, storno reason, links (the
   caller sets ELLENSZAMLA_ID or PROFORMASZAMLA_ID). The user is the session's
   'AppConfig\CurrentUserID' (else the original's).

   SP_SZAMLA_TETELMASOLAT (internal): the lines of one invoice onto another in line order.
   IN_ELOJEL -1 negates quantities and amounts (prices stay); IN_SAJAT the SAJAT of the
   new lines (0: lines listed from the corrected invoice); IN_LINK 1 points each new line
   to its source line (ELLENTETEL_ID); IN_CSAKSAJAT 1 copies own lines only; IN_ELOLEGNELKUL
   1 leaves out the advance deductions (a copy must not deduct an advance twice). The
   header totals follow the own lines through the line trigger.

   SP_STORNOSZAMLA: the storno invoice of a closed invoice, closed and numbered at once.
   1. The original is locked. Refused: missing; not closed; cancelled already; a storno or a
      correction invoice; an advance invoice whose used amount (rounded to a whole number)
      is above 0; a pro-forma an invoice was made of.
   2. The storno (character 2, SZAMLAVERSION 2, ELLENSZAMLA_ID = the original) is dated today
      with the original's fulfilment date, and pays today. It belongs to today's year when
      the firm has an open block of that year for the group, else to the original's year.
      An incoming storno keeps the supplier's number of the original; a storno is never
      recorded afterwards, so an outgoing one always takes its number from its block.
   3. Every line of the original with its quantities and amounts negated, pointing to the
      original line; the named discounts as on the original. The totals are the
      original's negated.
   4. SP_SZAMLALEZAR closes and numbers it from its block (gapless, in this transaction)
      and queues it for the online-invoice service as any closed invoice.
   5. The original is marked cancelled (STORNOZOTT 1). Stock booking joins here once the
      stock tables exist. OUT_SZAMLA_ID is the storno, OUT_BIZONYLATSZAM its number.

   SP_HELYESBITOSZAMLA: an open correction invoice (character 3, ELLENSZAMLA_ID = the
   original) of a closed invoice. Refused: missing; not closed; cancelled; a storno or a
   correction; a pro-forma; an incoming invoice that is not self-billed; an original that
   has an open correction already. Dated today (payment term of the original kept), of
   today's year as the storno. The original's own lines are listed on it (SAJAT 0,
   ELLENTETEL_ID = the original line), so its totals start at 0; the changes are its own
   lines (SP_HELYESBITOTETEL_MOD). It gets its number when it is closed.

   SP_COPYSZAMLA: an open draft copy of an invoice in the year IN_EV. Refused: missing; a
   correction; a storno other than a pro-forma's (the copy of a storno pro-forma is a
   normal pro-forma again, its lines negated back). IN_CONVERTDATE 1 dates it today
   (issue and fulfilment today, the payment term kept), else it keeps the original's
   dates. The display flags come from the firm's settings as given. Own lines without
   advance deductions, and the named discounts, are copied.

   SP_SZAMLAFROMPROFORMA: an open invoice (group 1) of a closed pro-forma, linked through
   PROFORMASZAMLA_ID. Refused: missing or not a pro-forma; not closed; cancelled or a
   storno; a pro-forma an invoice was made of already (a cancelled invoice does not
   count). Dates as SP_COPYSZAMLA; it belongs to today's year when the firm has an open
   invoice block of it, else to the year of its issue date. The pro-forma's settlements
   stand for the invoice's (KIEGYENLITVE is taken over). */

set term ^ ;

create or alter procedure SP_SZAMLA_FEJMASOLAT (IN_SZAMLA_ID integer, IN_CSOPORT integer, IN_JELLEG integer,
  IN_EV smallint, IN_KELTE date, IN_FIZHAT date, IN_TELJIDO date)
returns (OUT_SZAMLA_ID integer)
as
begin
  OUT_SZAMLA_ID = next value for GEN_SZAMLA_ID;
  insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, SZAMLAJELLEG_ID,
    SZAMLAVERSION, UTOLAGOSROGZITES, FORDITOTTAFA, BIZONYLATSZAM_ID, PENZNEM_ID, ARFOLYAM, CEGVALTOZAT_ID,
    CEGBANKSZAMLA_ID, CEGBANKSZAMLAVALTOZAT_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID,
    PSZCIM_ID, PSZCIMVALTOZAT_ID, P_BANKSZAMLA_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, HATAROZOTT,
    SZVT_TELJIDO1, SZVT_TELJIDO2, SZ_ELTEROAFATELJIDO, KEDVEZMENY, KEDVEZMENY_FIZMOD, KEDVEZMENY_DISCOUNT,
    DISCOUNT, DISCOUNT_VISIBLE, LEZARVA, STORNOZOTT, FORMATUM_ID, NYELV1_ID, NYELV2_ID, PARITAS_ID,
    PARITAS_HELYE, USER_ID, ELOLEG, KAMATMOD_ID, KAMATSZAZ, UGYLET_ID, PENZFORGALMI, MEGJEGYZES, FOOTER,
    EGYEDI_CANDF, ONSZAMLA, TETELTIZEDES, SHOWDISCOUNT, SHOWUSER, SHOWMEGRENDELES,
    SHOWVATSUMMARYONALLINVOICETYPE, USEIBANWHENEXISTS, TELEPHELY_ID, TELEPHELYVALTOZAT_ID, ADOMENTESSEGIOK_ID,
    PENZTAR_ID, MAGAN, EVEK)
  select :OUT_SZAMLA_ID, CEG_ID, :IN_EV, null, IRANY, :IN_CSOPORT, SZAMLATIPUS_ID, :IN_JELLEG,
    2, UTOLAGOSROGZITES, FORDITOTTAFA, null, PENZNEM_ID, ARFOLYAM, CEGVALTOZAT_ID,
    CEGBANKSZAMLA_ID, CEGBANKSZAMLAVALTOZAT_ID, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID,
    PSZCIM_ID, PSZCIMVALTOZAT_ID, P_BANKSZAMLA_ID, FIZMOD_ID, :IN_KELTE, :IN_FIZHAT, :IN_TELJIDO, HATAROZOTT,
    SZVT_TELJIDO1, SZVT_TELJIDO2, SZ_ELTEROAFATELJIDO, KEDVEZMENY, KEDVEZMENY_FIZMOD, KEDVEZMENY_DISCOUNT,
    DISCOUNT, DISCOUNT_VISIBLE, 0, 0, FORMATUM_ID, NYELV1_ID, NYELV2_ID, PARITAS_ID,
    PARITAS_HELYE, coalesce(cast(rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID') as integer), USER_ID),
    ELOLEG, KAMATMOD_ID, KAMATSZAZ, UGYLET_ID, PENZFORGALMI, MEGJEGYZES, FOOTER,
    EGYEDI_CANDF, ONSZAMLA, TETELTIZEDES, SHOWDISCOUNT, SHOWUSER, SHOWMEGRENDELES,
    SHOWVATSUMMARYONALLINVOICETYPE, USEIBANWHENEXISTS, TELEPHELY_ID, TELEPHELYVALTOZAT_ID, ADOMENTESSEGIOK_ID,
    PENZTAR_ID, MAGAN, null
  from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID;
  insert into SZAMLA_KEDV (SZAMLA_ID, KEDVEZMENY_ID)
    select :OUT_SZAMLA_ID, KEDVEZMENY_ID from SZAMLA_KEDV where SZAMLA_ID = :IN_SZAMLA_ID;
  suspend;
end^

create or alter procedure SP_SZAMLA_TETELMASOLAT (IN_FROM integer, IN_TO integer, IN_ELOJEL smallint,
  IN_SAJAT smallint, IN_LINK smallint, IN_CSAKSAJAT smallint, IN_ELOLEGNELKUL smallint)
as
declare variable T integer;
begin
  for select SZAMLATETEL_ID from SZAMLATETELEK
      where SZAMLA_ID = :IN_FROM and (:IN_CSAKSAJAT = 0 or SAJAT = 1)
        and (:IN_ELOLEGNELKUL = 0 or ELOLEGSZAMLA_ID is null)
      order by SAJAT desc, coalesce(NOS_LINE_NUMBER, SZAMLATETEL_ID), SZAMLATETEL_ID
      into :T
  do
    insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
      MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, ELLENTETEL_ID, ELOLEGSZAMLA_ID, MEGRENDSZAM,
      FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID,
      GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, NOS_LINE_NUMBER)
    select next value for GEN_SZAMLATETEL_ID, :IN_TO, :IN_SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR,
      MENNYISEG * :IN_ELOJEL, MEEGYS_ID, MENNYISEG_ALAP * :IN_ELOJEL, MEEGYSALAP_ID,
      NETTO * :IN_ELOJEL, AFA * :IN_ELOJEL, BRUTTO * :IN_ELOJEL,
      iif(:IN_LINK = 1, SZAMLATETEL_ID, null), ELOLEGSZAMLA_ID, MEGRENDSZAM,
      FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID,
      GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, null
    from SZAMLATETELEK where SZAMLATETEL_ID = :T;
end^

/* Today's year when the firm has an open block of it for the group, else the given year. */
create or alter procedure SP_SZAMLA_UJEV (IN_CEG_ID integer, IN_CSOPORT integer, IN_EV smallint)
returns (OUT_EV smallint)
as
begin
  OUT_EV = IN_EV;
  if (exists(select 1 from BIZONYLATSZAMOK where CEG_ID = :IN_CEG_ID and EV = extract(year from current_date)
             and BIZONYLATTIPUS_ID = :IN_CSOPORT and LEZARVA = 0 and coalesce(FOLYAMATOS, 0) = 0)) then
    OUT_EV = extract(year from current_date);
  suspend;
end^

/* The dates of a copy: today's issue and fulfilment with the original's payment term kept
   (IN_CONVERTDATE 1), else the original's dates. */
create or alter procedure SP_SZAMLA_UJDATUMOK (IN_SZAMLA_ID integer, IN_CONVERTDATE smallint)
returns (OUT_KELTE date, OUT_FIZHAT date, OUT_TELJIDO date)
as
begin
  select SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :OUT_KELTE, :OUT_FIZHAT, :OUT_TELJIDO;
  if (IN_CONVERTDATE = 1) then
  begin
    OUT_FIZHAT = dateadd(day, datediff(day from :OUT_KELTE to :OUT_FIZHAT), current_date);
    OUT_KELTE = current_date;
    OUT_TELJIDO = current_date;
  end
  suspend;
end^

/* The display switches of the firm onto a new invoice (a null keeps the copied one). */
create or alter procedure SP_SZAMLA_MEGJELENITES (IN_SZAMLA_ID integer, IN_SHOWUSER smallint,
  IN_SHOWDISCOUNT smallint, IN_SHOWMEGRENDELES smallint, IN_USEIBANWHENEXISTS smallint, IN_SHOWVATSUMMARY smallint)
as
begin
  update SZAMLAK set SHOWUSER = coalesce(:IN_SHOWUSER, SHOWUSER), SHOWDISCOUNT = coalesce(:IN_SHOWDISCOUNT, SHOWDISCOUNT),
    SHOWMEGRENDELES = coalesce(:IN_SHOWMEGRENDELES, SHOWMEGRENDELES),
    USEIBANWHENEXISTS = coalesce(:IN_USEIBANWHENEXISTS, USEIBANWHENEXISTS),
    SHOWVATSUMMARYONALLINVOICETYPE = coalesce(:IN_SHOWVATSUMMARY, SHOWVATSUMMARYONALLINVOICETYPE)
  where SZAMLA_ID = :IN_SZAMLA_ID;
end^

create or alter procedure SP_STORNOSZAMLA (IN_SZAMLA_ID integer, IN_STORNOZASOKA varchar(5000),
  IN_SHOWUSER smallint)
returns (OUT_BIZONYLATSZAM varchar(30), OUT_SZAMLA_ID integer)
as
declare variable CEG integer;
declare variable EV smallint;
declare variable IRANY smallint;
declare variable CSOPORT integer;
declare variable JELLEG integer;
declare variable LEZARVA smallint;
declare variable STORNOZOTT smallint;
declare variable ELOLEG smallint;
declare variable FELHASZNALT numeric(18,4);
declare variable SZAMLASZAM varchar(30);
declare variable TELJIDO date;
begin
  OUT_SZAMLA_ID = 0;
  update SZAMLAK set SZAMLA_ID = SZAMLA_ID where SZAMLA_ID = :IN_SZAMLA_ID;
  select CEG_ID, EV, IRANY, SZAMLACSOPORT_ID, SZAMLAJELLEG_ID, LEZARVA, coalesce(STORNOZOTT, 0), ELOLEG,
    coalesce(FELHASZNALTELOLEG, 0), SZAMLASZAM, SZ_TELJIDO
  from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :CEG, :EV, :IRANY, :CSOPORT, :JELLEG, :LEZARVA, :STORNOZOTT, :ELOLEG, :FELHASZNALT, :SZAMLASZAM, :TELJIDO;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
  if (LEZARVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Csak lezárt számla sztornózható!';
  if (STORNOZOTT = 1) then
    exception EXP_ORVENA_EXCEPTION 'A számla már sztornózva van!';
  if (JELLEG = 2) then
    exception EXP_ORVENA_EXCEPTION 'Sztornó számla nem sztornózható!';
  if (JELLEG = 3) then
    exception EXP_ORVENA_EXCEPTION 'Helyesbítő számla nem sztornózható!';
  if (ELOLEG = 1 and round(FELHASZNALT, 0) > 0) then
    exception EXP_ORVENA_EXCEPTION 'Az előlegszámla nem sztornózható, mert már felhasználásra került!';
  if (CSOPORT = 2 and exists(select 1 from SZAMLAK X where X.PROFORMASZAMLA_ID = :IN_SZAMLA_ID
                             and X.SZAMLAJELLEG_ID <> 2 and coalesce(X.STORNOZOTT, 0) = 0)) then
    exception EXP_ORVENA_EXCEPTION 'A proforma számla nem sztornózható, mert ki van számlazva!';

  select OUT_EV from SP_SZAMLA_UJEV(:CEG, :CSOPORT, :EV) into :EV;
  select OUT_SZAMLA_ID from SP_SZAMLA_FEJMASOLAT(:IN_SZAMLA_ID, :CSOPORT, 2, :EV, current_date, current_date, :TELJIDO)
  into :OUT_SZAMLA_ID;
  update SZAMLAK set ELLENSZAMLA_ID = :IN_SZAMLA_ID, STORNOZASOKA = nullif(trim(:IN_STORNOZASOKA), ''),
    SHOWUSER = coalesce(:IN_SHOWUSER, SHOWUSER), SZAMLASZAM = iif(:IRANY = 1, :SZAMLASZAM, null),
    UTOLAGOSROGZITES = 0,
    PROFORMASZAMLA_ID = (select PROFORMASZAMLA_ID from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID)
  where SZAMLA_ID = :OUT_SZAMLA_ID;
  execute procedure SP_SZAMLA_TETELMASOLAT(:IN_SZAMLA_ID, :OUT_SZAMLA_ID, -1, 1, 1, 0, 0);
  /* Listed lines of the original (none on a normal invoice) keep their SAJAT. */
  update SZAMLATETELEK T set SAJAT = (select O.SAJAT from SZAMLATETELEK O where O.SZAMLATETEL_ID = T.ELLENTETEL_ID)
  where T.SZAMLA_ID = :OUT_SZAMLA_ID
    and exists(select 1 from SZAMLATETELEK O where O.SZAMLATETEL_ID = T.ELLENTETEL_ID and O.SAJAT = 0);

  execute procedure SP_SZAMLALEZAR(:OUT_SZAMLA_ID, 1) returning_values :OUT_BIZONYLATSZAM;
  update SZAMLAK set STORNOZOTT = 1 where SZAMLA_ID = :IN_SZAMLA_ID;
  suspend;
end^

create or alter procedure SP_HELYESBITOSZAMLA (IN_SZAMLA_ID integer)
returns (OUT_SZAMLA_ID integer)
as
declare variable CEG integer;
declare variable EV smallint;
declare variable IRANY smallint;
declare variable CSOPORT integer;
declare variable JELLEG integer;
declare variable LEZARVA smallint;
declare variable STORNOZOTT smallint;
declare variable ONSZAMLA smallint;
declare variable KELTE date;
declare variable FIZHAT date;
begin
  OUT_SZAMLA_ID = 0;
  update SZAMLAK set SZAMLA_ID = SZAMLA_ID where SZAMLA_ID = :IN_SZAMLA_ID;
  select CEG_ID, EV, IRANY, SZAMLACSOPORT_ID, SZAMLAJELLEG_ID, LEZARVA, coalesce(STORNOZOTT, 0), ONSZAMLA,
    SZ_KELTE, SZ_FIZHAT
  from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :CEG, :EV, :IRANY, :CSOPORT, :JELLEG, :LEZARVA, :STORNOZOTT, :ONSZAMLA, :KELTE, :FIZHAT;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
  if (LEZARVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Csak lezárt számla helyesbíthető!';
  if (STORNOZOTT = 1) then
    exception EXP_ORVENA_EXCEPTION 'Sztornózott számla nem helyesbíthető!';
  if (JELLEG <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Sztornó vagy helyesbítő számla nem helyesbíthető!';
  if (CSOPORT = 2) then
    exception EXP_ORVENA_EXCEPTION 'Proforma számla nem helyesbíthető!';
  if (IRANY = 1 and ONSZAMLA = 0) then
    exception EXP_ORVENA_EXCEPTION 'Bejövő számlát csak önszámlázás esetén lehet helyesbíteni!';
  if (exists(select 1 from SZAMLAK X where X.ELLENSZAMLA_ID = :IN_SZAMLA_ID and X.SZAMLAJELLEG_ID = 3
             and X.LEZARVA = 0)) then
    exception EXP_ORVENA_EXCEPTION 'A számlához már tartozik nyitott helyesbítő számla!';

  select OUT_EV from SP_SZAMLA_UJEV(:CEG, :CSOPORT, :EV) into :EV;
  select OUT_SZAMLA_ID from SP_SZAMLA_FEJMASOLAT(:IN_SZAMLA_ID, :CSOPORT, 3, :EV, current_date,
    dateadd(day, datediff(day from :KELTE to :FIZHAT), current_date), current_date)
  into :OUT_SZAMLA_ID;
  update SZAMLAK set ELLENSZAMLA_ID = :IN_SZAMLA_ID, SZAMLASZAM = null where SZAMLA_ID = :OUT_SZAMLA_ID;
  execute procedure SP_SZAMLA_TETELMASOLAT(:IN_SZAMLA_ID, :OUT_SZAMLA_ID, 1, 0, 1, 1, 0);
  suspend;
end^

create or alter procedure SP_COPYSZAMLA (IN_SZAMLA_ID integer, IN_EV smallint, IN_CONVERTDATE smallint,
  IN_SHOWUSER smallint, IN_SHOWDISCOUNT smallint, IN_SHOWMEGRENDELES smallint, IN_USEIBANWHENEXISTS smallint,
  IN_SHOWVATSUMMARY smallint)
returns (OUT_SZAMLA_ID integer)
as
declare variable CSOPORT integer;
declare variable JELLEG integer;
declare variable KELTE date;
declare variable FIZHAT date;
declare variable TELJIDO date;
begin
  OUT_SZAMLA_ID = 0;
  select SZAMLACSOPORT_ID, SZAMLAJELLEG_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO from SZAMLAK
  where SZAMLA_ID = :IN_SZAMLA_ID
  into :CSOPORT, :JELLEG, :KELTE, :FIZHAT, :TELJIDO;
  if (CSOPORT is null) then
    exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
  if (JELLEG = 3) then
    exception EXP_ORVENA_EXCEPTION 'Helyesbítő számla nem másolható!';
  if (JELLEG = 2 and CSOPORT <> 2) then
    exception EXP_ORVENA_EXCEPTION 'Sztornó számla nem másolható!';
  select OUT_KELTE, OUT_FIZHAT, OUT_TELJIDO from SP_SZAMLA_UJDATUMOK(:IN_SZAMLA_ID, :IN_CONVERTDATE)
  into :KELTE, :FIZHAT, :TELJIDO;
  select OUT_SZAMLA_ID from SP_SZAMLA_FEJMASOLAT(:IN_SZAMLA_ID, :CSOPORT, 1, :IN_EV, :KELTE, :FIZHAT, :TELJIDO)
  into :OUT_SZAMLA_ID;
  execute procedure SP_SZAMLA_MEGJELENITES(:OUT_SZAMLA_ID, :IN_SHOWUSER, :IN_SHOWDISCOUNT, :IN_SHOWMEGRENDELES,
    :IN_USEIBANWHENEXISTS, :IN_SHOWVATSUMMARY);
  execute procedure SP_SZAMLA_TETELMASOLAT(:IN_SZAMLA_ID, :OUT_SZAMLA_ID, iif(:JELLEG = 2, -1, 1), 1, 0, 1, 1);
  suspend;
end^

create or alter procedure SP_SZAMLAFROMPROFORMA (IN_PROFORMASZAMLA_ID integer, IN_CONVERTDATE smallint,
  IN_SHOWUSER smallint, IN_SHOWDISCOUNT smallint, IN_SHOWMEGRENDELES smallint, IN_USEIBANWHENEXISTS smallint,
  IN_SHOWVATSUMMARY smallint)
returns (OUT_SZAMLA_ID integer)
as
declare variable EV smallint;
declare variable CSOPORT integer;
declare variable JELLEG integer;
declare variable LEZARVA smallint;
declare variable STORNOZOTT smallint;
declare variable KELTE date;
declare variable FIZHAT date;
declare variable TELJIDO date;
begin
  OUT_SZAMLA_ID = 0;
  update SZAMLAK set SZAMLA_ID = SZAMLA_ID where SZAMLA_ID = :IN_PROFORMASZAMLA_ID;
  select SZAMLACSOPORT_ID, SZAMLAJELLEG_ID, LEZARVA, coalesce(STORNOZOTT, 0), SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO
  from SZAMLAK where SZAMLA_ID = :IN_PROFORMASZAMLA_ID
  into :CSOPORT, :JELLEG, :LEZARVA, :STORNOZOTT, :KELTE, :FIZHAT, :TELJIDO;
  if (CSOPORT is distinct from 2) then
    exception EXP_ORVENA_EXCEPTION 'A kiválasztott bizonylat nem proforma számla!';
  if (LEZARVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Csak lezárt proforma számlából készíthető számla!';
  if (STORNOZOTT = 1 or JELLEG = 2) then
    exception EXP_ORVENA_EXCEPTION 'Sztornózott proforma számlából nem készíthető számla!';
  if (exists(select 1 from SZAMLAK X where X.PROFORMASZAMLA_ID = :IN_PROFORMASZAMLA_ID
             and X.SZAMLAJELLEG_ID <> 2 and coalesce(X.STORNOZOTT, 0) = 0)) then
    exception EXP_ORVENA_EXCEPTION 'A proforma számlából már készült számla!';
  select OUT_KELTE, OUT_FIZHAT, OUT_TELJIDO from SP_SZAMLA_UJDATUMOK(:IN_PROFORMASZAMLA_ID, :IN_CONVERTDATE)
  into :KELTE, :FIZHAT, :TELJIDO;
  select OUT_EV from SP_SZAMLA_UJEV((select CEG_ID from SZAMLAK where SZAMLA_ID = :IN_PROFORMASZAMLA_ID), 1,
    extract(year from :KELTE))
  into :EV;
  select OUT_SZAMLA_ID from SP_SZAMLA_FEJMASOLAT(:IN_PROFORMASZAMLA_ID, 1, 1, :EV, :KELTE, :FIZHAT, :TELJIDO)
  into :OUT_SZAMLA_ID;
  update SZAMLAK set PROFORMASZAMLA_ID = :IN_PROFORMASZAMLA_ID,
    KIEGYENLITVE = (select KIEGYENLITVE from SZAMLAK where SZAMLA_ID = :IN_PROFORMASZAMLA_ID)
  where SZAMLA_ID = :OUT_SZAMLA_ID;
  execute procedure SP_SZAMLA_MEGJELENITES(:OUT_SZAMLA_ID, :IN_SHOWUSER, :IN_SHOWDISCOUNT, :IN_SHOWMEGRENDELES,
    :IN_USEIBANWHENEXISTS, :IN_SHOWVATSUMMARY);
  execute procedure SP_SZAMLA_TETELMASOLAT(:IN_PROFORMASZAMLA_ID, :OUT_SZAMLA_ID, 1, 1, 0, 1, 0);
  suspend;
end^

set term ; ^
