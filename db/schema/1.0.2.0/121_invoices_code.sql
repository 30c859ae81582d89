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

/* The items' list prices from the old rate to the new one (four decimals); the program
   then recomputes the line amounts in the same transaction. */
create or alter procedure SP_CHANGE_SZ_ARFOLYAM (IN_SZAMLA_ID integer, IN_PENZNEM_ID integer,
  IN_OLDARFOLYAM double precision, IN_NEWARFOLYAM double precision)
as
begin
  if (IN_PENZNEM_ID = 1 or coalesce(IN_OLDARFOLYAM, 0) = 0 or coalesce(IN_NEWARFOLYAM, 0) = 0
      or IN_OLDARFOLYAM = IN_NEWARFOLYAM) then exit;
  update SZAMLATETELEK set FOGYAR = cast(FOGYAR * :IN_OLDARFOLYAM / :IN_NEWARFOLYAM as numeric(18,4))
  where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1 and ELOLEGSZAMLA_ID is null;
end^

/* The items' VAT rates for the invoice type: an EU-exempt invoice (2) uses -20, an export
   invoice (3) 10; a rate the type does not allow (SZAMLATIPUS_BIN) becomes the default
   rate of the home country. Reverse charge keeps the rates (the VAT amount is 0 then).
   The program recomputes the line amounts afterwards. */
create or alter procedure SP_CHANGE_SZ_TIPUS (IN_SZAMLA_ID integer, IN_SZAMLATIPUS_ID integer,
  IN_FORDITOTTAFA smallint)
as
declare variable D integer;
begin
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
end^

/* The named-discount total of the header: the chosen discounts' percentages while the
   invoice takes named discounts (DISCOUNT = 1), else 0. The program reprices the lines. */
create or alter procedure SP_CHANGE_SZ_KEDVEZMENY (IN_SZAMLA_ID integer)
as
declare variable K numeric(18,4);
begin
  select coalesce(sum(K.KEDVEZMENYSZAZ), 0) from SZAMLA_KEDV SK
  join KEDVEZMENYEK K on K.KEDVEZMENY_ID = SK.KEDVEZMENY_ID
  where SK.SZAMLA_ID = :IN_SZAMLA_ID
  into :K;
  update SZAMLAK set KEDVEZMENY_DISCOUNT = iif(DISCOUNT = 1, :K, 0) where SZAMLA_ID = :IN_SZAMLA_ID;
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
