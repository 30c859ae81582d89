/* Interest letters (follow-up documents of type 10).

   PUBIZTETELEK_AIUD_OSSZESEN: a document's NETTO, AFA and BRUTTO are the sums of its
   items.

   SP_ADDTOKAMATLEVEL: adds the interest IN_KAMAT of invoice IN_SZAMLA_ID to the letter
   IN_PUBIZONYLAT_ID, or to a new letter of the invoice's partner and currency when that is
   null (firm and partner of the invoice, dated today, of the year in the session's
   'FirmConfig\CurrentFirmYear', else today's year). The invoice is locked first. Refused:
   a missing or open invoice; one on a letter already; a negative interest; a letter that
   is missing, closed, or of another partner or currency (IN_PENZNEM_ID, when given, must
   be the invoice's). The item is named after the invoice number, carries no VAT, and the
   invoice points to the letter (KAMATLEVEL_ID). Returns the letter's key.

   SP_PUBIZLEZAR: closes and numbers a follow-up document. The firm row is locked (so two
   closings never make the same block), then the firm's open block of the document's type
   and year is used, the lowest key first; when there is none a block is made (prefix "KL"
   for interest letters, "PU" otherwise, suffix the year). The number comes from
   SP_GEN_BIZONYLATSZAM2 in the caller's transaction, so a rollback gives it back. */

set term ^ ;

create or alter trigger PUBIZTETELEK_AIUD_OSSZESEN for PUBIZONYLATTETELEK
active after insert or update or delete position 0
as
declare variable D integer;
begin
  D = iif(deleting, old.PUBIZONYLAT_ID, new.PUBIZONYLAT_ID);
  update PUBIZONYLATOK P set
    NETTO = coalesce((select sum(T.NETTO) from PUBIZONYLATTETELEK T where T.PUBIZONYLAT_ID = :D), 0),
    AFA = coalesce((select sum(T.AFA) from PUBIZONYLATTETELEK T where T.PUBIZONYLAT_ID = :D), 0),
    BRUTTO = coalesce((select sum(T.BRUTTO) from PUBIZONYLATTETELEK T where T.PUBIZONYLAT_ID = :D), 0)
  where P.PUBIZONYLAT_ID = :D;
  if (updating and old.PUBIZONYLAT_ID <> new.PUBIZONYLAT_ID) then
    update PUBIZONYLATOK P set
      NETTO = coalesce((select sum(T.NETTO) from PUBIZONYLATTETELEK T where T.PUBIZONYLAT_ID = old.PUBIZONYLAT_ID), 0),
      AFA = coalesce((select sum(T.AFA) from PUBIZONYLATTETELEK T where T.PUBIZONYLAT_ID = old.PUBIZONYLAT_ID), 0),
      BRUTTO = coalesce((select sum(T.BRUTTO) from PUBIZONYLATTETELEK T where T.PUBIZONYLAT_ID = old.PUBIZONYLAT_ID), 0)
    where P.PUBIZONYLAT_ID = old.PUBIZONYLAT_ID;
end^

create or alter procedure SP_ADDTOKAMATLEVEL (IN_PUBIZONYLAT_ID integer, IN_SZAMLA_ID integer,
  IN_PENZNEM_ID integer, IN_KAMAT double precision)
returns (OUT_PUBIZONYLAT_ID integer)
as
declare variable CEG integer;
declare variable PARTNER integer;
declare variable PENZNEM integer;
declare variable LEZARVA smallint;
declare variable LEVEL integer;
declare variable SZAMLASZAM varchar(30);
declare variable LPARTNER integer;
declare variable LPENZNEM integer;
declare variable LLEZARVA smallint;
declare variable KAMAT numeric(18,4);
begin
  update SZAMLAK set SZAMLA_ID = SZAMLA_ID where SZAMLA_ID = :IN_SZAMLA_ID;
  select CEG_ID, PARTNER_ID, PENZNEM_ID, LEZARVA, KAMATLEVEL_ID, SZAMLASZAM from SZAMLAK
  where SZAMLA_ID = :IN_SZAMLA_ID
  into :CEG, :PARTNER, :PENZNEM, :LEZARVA, :LEVEL, :SZAMLASZAM;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
  if (LEZARVA <> 1) then
    exception EXP_ORVENA_EXCEPTION 'Nyitott számlára nem készíthető kamatterhelő levél!';
  if (LEVEL is not null) then
    exception EXP_ORVENA_EXCEPTION 'A(z) "' || coalesce(SZAMLASZAM, '') || '" számú számla már szerepel kamatterhelő levélen!';
  if (IN_KAMAT is null or IN_KAMAT < 0) then
    exception EXP_ORVENA_EXCEPTION 'A kamat nem lehet negatív!';
  if (IN_PENZNEM_ID is not null and IN_PENZNEM_ID <> PENZNEM) then
    exception EXP_ORVENA_EXCEPTION 'A kamatterhelő levél pénzneme eltér a számláétól!';
  KAMAT = cast(IN_KAMAT as numeric(18,4));

  if (IN_PUBIZONYLAT_ID is null) then
  begin
    OUT_PUBIZONYLAT_ID = next value for GEN_PUBIZONYLAT_ID;
    insert into PUBIZONYLATOK (PUBIZONYLAT_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, DATUM, PARTNER_ID, PENZNEM_ID, LEZARVA)
    values (:OUT_PUBIZONYLAT_ID, :CEG,
            coalesce(cast(rdb$get_context('USER_SESSION', 'FirmConfig\CurrentFirmYear') as smallint),
                     extract(year from current_date)),
            10, current_date, :PARTNER, :PENZNEM, 0);
  end
  else
  begin
    OUT_PUBIZONYLAT_ID = IN_PUBIZONYLAT_ID;
    update PUBIZONYLATOK set PUBIZONYLAT_ID = PUBIZONYLAT_ID where PUBIZONYLAT_ID = :IN_PUBIZONYLAT_ID;
    select PARTNER_ID, PENZNEM_ID, LEZARVA from PUBIZONYLATOK where PUBIZONYLAT_ID = :IN_PUBIZONYLAT_ID
    into :LPARTNER, :LPENZNEM, :LLEZARVA;
    if (LLEZARVA is null) then
      exception EXP_ORVENA_EXCEPTION 'A kamatterhelő levél nem található!';
    if (LLEZARVA <> 0) then
      exception EXP_ORVENA_EXCEPTION 'Lezárt kamatterhelő levélhez nem adható számla!';
    if (LPARTNER is distinct from PARTNER) then
      exception EXP_ORVENA_EXCEPTION 'A számla partnere eltér a kamatterhelő levél partnerétől!';
    if (LPENZNEM is distinct from PENZNEM) then
      exception EXP_ORVENA_EXCEPTION 'A kamatterhelő levél pénzneme eltér a számláétól!';
  end

  insert into PUBIZONYLATTETELEK (PUBIZONYLATTETEL_ID, PUBIZONYLAT_ID, MEGNEVEZES, NETTO, AFAKULCS_ID, AFA, BRUTTO,
    SZAMLA_ID)
  values (next value for GEN_PUBIZONYLATTETEL_ID, :OUT_PUBIZONYLAT_ID,
          left('Késedelmi kamat: ' || coalesce(:SZAMLASZAM, ''), 60), :KAMAT, null, 0, :KAMAT, :IN_SZAMLA_ID);
  update SZAMLAK set KAMATLEVEL_ID = :OUT_PUBIZONYLAT_ID where SZAMLA_ID = :IN_SZAMLA_ID;
  suspend;
end^

create or alter procedure SP_PUBIZLEZAR (IN_PUBIZONYLAT_ID integer)
returns (OUT_BIZONYLATSZAM varchar(30))
as
declare variable CEG integer;
declare variable EV smallint;
declare variable TIPUS integer;
declare variable LEZARVA smallint;
declare variable BIZ integer;
declare variable SORSZAM integer;
begin
  update PUBIZONYLATOK set PUBIZONYLAT_ID = PUBIZONYLAT_ID where PUBIZONYLAT_ID = :IN_PUBIZONYLAT_ID;
  select CEG_ID, EV, BIZONYLATTIPUS_ID, LEZARVA from PUBIZONYLATOK where PUBIZONYLAT_ID = :IN_PUBIZONYLAT_ID
  into :CEG, :EV, :TIPUS, :LEZARVA;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat nem található!';
  if (LEZARVA <> 0) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat már le van zárva!';
  update CEGEK set CEG_ID = CEG_ID where CEG_ID = :CEG;
  BIZ = null;
  select first 1 BIZONYLATSZAM_ID from BIZONYLATSZAMOK
  where CEG_ID = :CEG and EV = :EV and BIZONYLATTIPUS_ID = :TIPUS and LEZARVA = 0 and coalesce(FOLYAMATOS, 0) = 0
  order by BIZONYLATSZAM_ID
  into :BIZ;
  if (BIZ is null) then
    execute procedure SP_PENZTAR_UJTOMB(:CEG, :EV, :TIPUS, iif(:TIPUS = 10, 'KL', 'PU'), '%EV%', 5)
      returning_values :BIZ;
  select OUT_BIZONYLATSZAM, OUT_SORSZAM from SP_GEN_BIZONYLATSZAM2(:BIZ) into :OUT_BIZONYLATSZAM, :SORSZAM;
  update PUBIZONYLATOK set LEZARVA = 1, BIZONYLATSZAM = :OUT_BIZONYLATSZAM, BIZONYLATSZAM_ID = :BIZ,
    SORSZAM = :SORSZAM
  where PUBIZONYLAT_ID = :IN_PUBIZONYLAT_ID;
  suspend;
end^

set term ; ^
