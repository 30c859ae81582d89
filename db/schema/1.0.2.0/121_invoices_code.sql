/* Invoice triggers and the procedures the invoice module calls by name.

   Header totals: NETTO, AFA and BRUTTO of SZAMLAK are the sums of the own lines'
   (SAJAT = 1) stored amounts, and FIZETENDO equals BRUTTO. The lines are rounded by the
   program (one rounding routine for every amount the user sees), so the database only
   adds exact four-decimal values and can never round differently from the client.
   KIEGYENLITVE is the sum of the invoice's settlements in the invoice currency: a
   settlement in another currency is taken to forints by its own rate and then to the
   invoice currency by the invoice rate it records, each step to four decimals.

   The lines of a closed invoice are changed only while the session variable
   ENABLEINVOICECLOSEDUPDATE is 1 (the closed-invoice edits of the program); the line
   trigger refuses anything else. */

set term ^ ;

create or alter procedure SP_SZAMLA_OSSZESEN (IN_SZAMLA_ID integer)
as
declare variable N numeric(18,4);
declare variable A numeric(18,4);
declare variable B numeric(18,4);
begin
  if (IN_SZAMLA_ID is null) then exit;
  select coalesce(sum(NETTO), 0), coalesce(sum(AFA), 0), coalesce(sum(BRUTTO), 0)
  from SZAMLATETELEK where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1
  into :N, :A, :B;
  update SZAMLAK set NETTO = :N, AFA = :A, BRUTTO = :B, FIZETENDO = :B
  where SZAMLA_ID = :IN_SZAMLA_ID
    and (NETTO <> :N or AFA <> :A or BRUTTO <> :B or FIZETENDO <> :B);
end^

create or alter procedure SP_SZAMLA_KIEGYENLITVE (IN_SZAMLA_ID integer)
as
declare variable K numeric(18,4);
begin
  if (IN_SZAMLA_ID is null) then exit;
  select sum(case when K.PENZNEM_ID = S.PENZNEM_ID then K.OSSZEG
                  else cast(cast(K.OSSZEG * case when K.PENZNEM_ID = 1 then 1 else coalesce(nullif(K.ARFOLYAM, 0), 1) end
                                 as numeric(18,4))
                            / case when S.PENZNEM_ID = 1 then 1 else coalesce(nullif(K.SZAMLAARFOLYAM, 0), 1) end
                            as numeric(18,4)) end)
  from KIEGYENLITESEK K join SZAMLAK S on S.SZAMLA_ID = K.SZAMLA_ID
  where K.SZAMLA_ID = :IN_SZAMLA_ID
  into :K;
  update SZAMLAK set KIEGYENLITVE = :K where SZAMLA_ID = :IN_SZAMLA_ID
    and KIEGYENLITVE is distinct from :K;
end^

create or alter trigger SZAMLATETELEK_BIUD_LEZARVA for SZAMLATETELEK
active before insert or update or delete position 0
as
declare variable L smallint;
begin
  if (coalesce(rdb$get_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE'), '') = '1') then exit;
  select LEZARVA from SZAMLAK where SZAMLA_ID = iif(deleting, old.SZAMLA_ID, new.SZAMLA_ID) into :L;
  if (L = 1) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt számla tételei nem módosíthatók!';
end^

create or alter trigger SZAMLATETELEK_AIUD_OSSZESEN for SZAMLATETELEK
active after insert or update or delete position 0
as
begin
  if (not inserting) then execute procedure SP_SZAMLA_OSSZESEN(old.SZAMLA_ID);
  if (not deleting) then
    if (inserting or new.SZAMLA_ID <> old.SZAMLA_ID) then execute procedure SP_SZAMLA_OSSZESEN(new.SZAMLA_ID);
end^

create or alter trigger KIEGYENLITESEK_AIUD_SZAMLA for KIEGYENLITESEK
active after insert or update or delete position 0
as
begin
  if (not inserting) then execute procedure SP_SZAMLA_KIEGYENLITVE(old.SZAMLA_ID);
  if (not deleting) then
    if (inserting or new.SZAMLA_ID <> old.SZAMLA_ID) then execute procedure SP_SZAMLA_KIEGYENLITVE(new.SZAMLA_ID);
end^

/* The document block of an open invoice the program numbers (outgoing, not recorded
   afterwards): kept while it is open, otherwise the firm's open block of the invoice's
   year for the invoice's group (document types 1 invoice, 2 pro-forma, 3 sample), the
   lowest key first. A re-save of the row therefore moves an invoice off a closed block. */
create or alter trigger SZAMLAK_BIU_BIZSZAM for SZAMLAK
active before insert or update position 0
as
declare variable B integer;
begin
  if (new.LEZARVA = 1 or new.IRANY <> -1 or new.UTOLAGOSROGZITES = 1) then exit;
  if (new.BIZONYLATSZAM_ID is not null) then
    if (exists(select 1 from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = new.BIZONYLATSZAM_ID and LEZARVA = 0)) then exit;
  B = null;
  select first 1 BIZONYLATSZAM_ID from BIZONYLATSZAMOK
  where CEG_ID = new.CEG_ID and EV = new.EV and BIZONYLATTIPUS_ID = new.SZAMLACSOPORT_ID
    and LEZARVA = 0 and coalesce(FOLYAMATOS, 0) = 0
  order by BIZONYLATSZAM_ID
  into :B;
  new.BIZONYLATSZAM_ID = B;
end^

/* One line's amounts as the invoice's line arithmetic gives them: net = price x base
   quantity, VAT = net x rate / 100, gross = net + VAT, each rounded half away from zero to
   the document's item decimals (IN_TIZEDES). Exact decimals; a product too large for the
   engine's 18-digit intermediate (a net of some 10^8 at ten decimals) is taken in double
   precision and rounded the same way instead of failing the whole change. */
create or alter procedure SP_TETEL_OSSZEG (IN_SZLA_AR numeric(18,4), IN_ALAP numeric(18,6),
  IN_KULCS numeric(18,4), IN_TIZEDES integer)
returns (OUT_NETTO numeric(18,4), OUT_AFA numeric(18,4), OUT_BRUTTO numeric(18,4))
as
begin
  begin
    OUT_NETTO = round(IN_SZLA_AR * IN_ALAP, IN_TIZEDES);
    when any do
      OUT_NETTO = round(cast(IN_SZLA_AR as double precision) * IN_ALAP, IN_TIZEDES);
  end
  begin
    OUT_AFA = round(OUT_NETTO * coalesce(IN_KULCS, 0) / 100, IN_TIZEDES);
    when any do
      OUT_AFA = round(cast(OUT_NETTO as double precision) * coalesce(IN_KULCS, 0) / 100, IN_TIZEDES);
  end
  OUT_BRUTTO = round(OUT_NETTO + OUT_AFA, IN_TIZEDES);
  suspend;
end^

/* A discounted price: the list price less the line's own discount and, where the line
   takes it, the header's (document, payment-method and named discounts together). */
create or alter procedure SP_TETEL_SZLA_AR (IN_FOGYAR numeric(18,4), IN_KEDVEZMENY numeric(18,4),
  IN_FEJKEDVEZMENY numeric(18,4), IN_TIZEDES integer)
returns (OUT_SZLA_AR numeric(18,4))
as
declare variable P numeric(18,4);
begin
  P = 100 - (coalesce(IN_KEDVEZMENY, 0) + coalesce(IN_FEJKEDVEZMENY, 0));
  begin
    OUT_SZLA_AR = round(IN_FOGYAR * P / 100, IN_TIZEDES);
    when any do
      OUT_SZLA_AR = round(cast(IN_FOGYAR as double precision) * P / 100, IN_TIZEDES);
  end
  suspend;
end^

/* Every own line of an open invoice priced and summed again from its header: the
   discounted price (an incoming invoice keeps the typed price), net, VAT (none on reverse
   charge and EU-exempt invoices; a line without a VAT key keeps its VAT) and gross, as
   the invoice module computes them. The header's totals follow through the lines' trigger.
   Run by the procedures that change a rate, a type or the discounts, so every caller
   leaves the lines right, not only the invoice module. */
create or alter procedure SP_SZAMLA_TETELEK_SZAMOL (IN_SZAMLA_ID integer)
as
declare variable LEZARVA smallint;
declare variable IRANY smallint;
declare variable TIZ integer;
declare variable D numeric(18,4);
declare variable MENTES smallint;
declare variable T integer;
declare variable FOGYAR numeric(18,4);
declare variable K numeric(18,4);
declare variable ADHATO smallint;
declare variable ALAP numeric(18,6);
declare variable AFAKULCS integer;
declare variable KULCS numeric(18,4);
declare variable SZLA_AR numeric(18,4);
declare variable NETTO numeric(18,4);
declare variable AFA numeric(18,4);
declare variable BRUTTO numeric(18,4);
declare variable OLD_AFA numeric(18,4);
begin
  select coalesce(LEZARVA, 0), coalesce(IRANY, -1), coalesce(TETELTIZEDES, 0),
         coalesce(KEDVEZMENY, 0) + coalesce(KEDVEZMENY_FIZMOD, 0) + coalesce(KEDVEZMENY_DISCOUNT, 0),
         iif(FORDITOTTAFA = 1 or SZAMLATIPUS_ID = 2, 1, 0)
  from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :LEZARVA, :IRANY, :TIZ, :D, :MENTES;
  if (LEZARVA is null or LEZARVA = 1) then exit;
  for select T.SZAMLATETEL_ID, coalesce(T.FOGYAR, 0), coalesce(T.KEDVEZMENY, 0), coalesce(T.KEDVEZMENY_ADHATO, 0),
             coalesce(T.MENNYISEG_ALAP, 0), T.AFAKULCS_ID, coalesce(A.KULCS, 0), coalesce(T.AFA, 0)
      from SZAMLATETELEK T left join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID
      where T.SZAMLA_ID = :IN_SZAMLA_ID and T.SAJAT = 1
      into :T, :FOGYAR, :K, :ADHATO, :ALAP, :AFAKULCS, :KULCS, :OLD_AFA do
  begin
    if (IRANY = 1) then
      SZLA_AR = FOGYAR;
    else
      select OUT_SZLA_AR from SP_TETEL_SZLA_AR(:FOGYAR, :K, iif(:ADHATO = 1, :D, 0), :TIZ) into :SZLA_AR;
    select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_TETEL_OSSZEG(:SZLA_AR, :ALAP, iif(:MENTES = 1, 0, :KULCS), :TIZ)
    into :NETTO, :AFA, :BRUTTO;
    if (AFAKULCS is null) then
    begin
      AFA = OLD_AFA;
      BRUTTO = round(NETTO + AFA, TIZ);
    end
    update SZAMLATETELEK set SZLA_AR = :SZLA_AR, NETTO = :NETTO, AFA = :AFA, BRUTTO = :BRUTTO
    where SZAMLATETEL_ID = :T and (SZLA_AR is distinct from :SZLA_AR or NETTO is distinct from :NETTO
      or AFA is distinct from :AFA or BRUTTO is distinct from :BRUTTO);
  end
end^

/* The items' list prices from the old rate to the new one (four decimals), then the
   lines priced and summed again. */
create or alter procedure SP_CHANGE_SZ_ARFOLYAM (IN_SZAMLA_ID integer, IN_PENZNEM_ID integer,
  IN_OLDARFOLYAM double precision, IN_NEWARFOLYAM double precision)
as
begin
  if (IN_PENZNEM_ID = 1 or coalesce(IN_OLDARFOLYAM, 0) = 0 or coalesce(IN_NEWARFOLYAM, 0) = 0
      or IN_OLDARFOLYAM = IN_NEWARFOLYAM) then exit;
  update SZAMLATETELEK set FOGYAR = cast(FOGYAR * :IN_OLDARFOLYAM / :IN_NEWARFOLYAM as numeric(18,4))
  where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1 and ELOLEGSZAMLA_ID is null;
  execute procedure SP_SZAMLA_TETELEK_SZAMOL(:IN_SZAMLA_ID);
end^

/* The items' VAT rates for the invoice type: an EU-exempt invoice (2) uses -20, an export
   invoice (3) 10; a rate the type does not allow (SZAMLATIPUS_BIN) becomes the default
   rate of the home country. Reverse charge keeps the rates (the VAT amount is 0 then).
   The lines are priced and summed again. */
create or alter procedure SP_CHANGE_SZ_TIPUS (IN_SZAMLA_ID integer, IN_SZAMLATIPUS_ID integer,
  IN_FORDITOTTAFA smallint)
as
declare variable D integer;
begin
  /* -20 AfaKulcs::EUMentes, 10 AfaKulcs::Export, -23 AfaKulcs::Kulonbozeti */
  if (IN_SZAMLATIPUS_ID = 2) then
    update SZAMLATETELEK set AFAKULCS_ID = -20, KULONBOZETI_ADOZAS = null
    where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1 and AFAKULCS_ID <> -20;
  else if (IN_SZAMLATIPUS_ID = 3) then
    update SZAMLATETELEK set AFAKULCS_ID = 10, KULONBOZETI_ADOZAS = null
    where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1 and AFAKULCS_ID <> 10;
  else
  begin
    select first 1 AFAKULCS_ID from AFAKULCSOK where D_EFAULT = 1 and ORSZAG_ID = 14
    order by AFAKULCS_ID into :D;
    if (D is not null) then
      update SZAMLATETELEK T set AFAKULCS_ID = :D, KULONBOZETI_ADOZAS = null
      where T.SZAMLA_ID = :IN_SZAMLA_ID and T.SAJAT = 1 and T.AFAKULCS_ID <> -23
        and not exists (select 1 from AFAKULCSOK A where A.AFAKULCS_ID = T.AFAKULCS_ID
                        and bin_and(coalesce(A.SZAMLATIPUS_BIN, 0), bin_shl(1, :IN_SZAMLATIPUS_ID - 1)) <> 0);
  end
  execute procedure SP_SZAMLA_TETELEK_SZAMOL(:IN_SZAMLA_ID);
end^

/* The named-discount total of the header: the chosen discounts' percentages while the
   invoice takes named discounts (DISCOUNT = 1), else 0; then the lines are repriced. */
create or alter procedure SP_CHANGE_SZ_KEDVEZMENY (IN_SZAMLA_ID integer)
as
declare variable K numeric(18,4);
begin
  select coalesce(sum(K.KEDVEZMENYSZAZ), 0) from SZAMLA_KEDV SK
  join KEDVEZMENYEK K on K.KEDVEZMENY_ID = SK.KEDVEZMENY_ID
  where SK.SZAMLA_ID = :IN_SZAMLA_ID
  into :K;
  update SZAMLAK set KEDVEZMENY_DISCOUNT = iif(DISCOUNT = 1, :K, 0) where SZAMLA_ID = :IN_SZAMLA_ID;
  execute procedure SP_SZAMLA_TETELEK_SZAMOL(:IN_SZAMLA_ID);
end^

/* The partner's named discounts become the invoice's chosen ones (only on an open invoice). */
create or alter procedure SP_PKEDV_TO_SZLAKEDV (IN_PARTNER_ID integer, IN_SZAMLA_ID integer)
as
begin
  if (exists(select 1 from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID and LEZARVA = 1)) then exit;
  delete from SZAMLA_KEDV where SZAMLA_ID = :IN_SZAMLA_ID;
  insert into SZAMLA_KEDV (SZAMLA_ID, KEDVEZMENY_ID)
    select :IN_SZAMLA_ID, P.KEDVEZMENY_ID from P_KEDVEZMENYEK P
    join KEDVEZMENYEK K on K.KEDVEZMENY_ID = P.KEDVEZMENY_ID
    where P.PARTNER_ID = :IN_PARTNER_ID and K.TOROLT = 0;
  execute procedure SP_CHANGE_SZ_KEDVEZMENY(:IN_SZAMLA_ID);
end^

set term ; ^
