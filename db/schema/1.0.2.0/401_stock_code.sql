/* Triggers and procedures of the stock ledger (tables and the design in 400_stock.sql).

   KESZLETMOZGASOK_AI      every movement adds its signed quantity to KESZLETEK.SZABAD of its
                           product and warehouse (the row is made on the first movement);
                           a movement that leaves the free stock negative is refused where
                           the firm forbids negative stock (CEGEK.NEGATIVKESZLET_TILTVA = 1;
                           read here, whatever a client's session holds).
   SP_SZALLITOTETEL_NYITOTT the open quantity of a line, in the line's unit: its quantity
                           less what lines of not deleted stock documents and own invoice
                           lines took over from it.
   SP_KESZLET_LEKOTOTT     recomputes the reserved stock of a product in a warehouse from
                           the open lines of closed, not deleted customer orders (type 6).
   SP_SZALLITO_STATUS      the delivered and invoiced statuses of a document.
   SP_SZALLITO_OSSZESEN    the header totals as the sums of the lines.
   SP_SZALLITOLEZAR        closes a document (number, movements, reservation), below.
   The remaining procedures copy and convert documents and rewrite lines after a header
   change; each says what it does. */

/* SZAMLATETELEK.SZALLITOTETEL_ID names the delivery-note line an invoice line came from.
   It has no foreign key: an invoice line may name a line that is not (or no longer) in
   this database, and such a name takes nothing over here; the line still books no stock
   of its own, since its note moved it. */

set term ^ ;

create or alter trigger KESZLETMOZGASOK_BI for KESZLETMOZGASOK
active before insert position 0
as
begin
  if (new.KESZLETMOZGAS_ID is null) then
    new.KESZLETMOZGAS_ID = next value for GEN_KESZLETMOZGAS_ID;
end^

create or alter trigger KESZLETMOZGASOK_BUD for KESZLETMOZGASOK
active before update or delete position 0
as
begin
  exception EXP_ORVENA_EXCEPTION 'A készletmozgás nem módosítható és nem törölhető!';
end^

create or alter trigger KESZLETMOZGASOK_AI for KESZLETMOZGASOK
active after insert position 0
as
declare variable SZABAD numeric(18,6);
declare variable TH integer;
declare variable CIKKSZAM varchar(20);
declare variable N integer;
declare variable TRIES integer = 0;
begin
  /* A stock row changed by a closing that committed while this one waited is updated
     again on its new value. */
  N = -1;
  while (N < 0) do
  begin
    update KESZLETEK set SZABAD = SZABAD + new.MENNYISEG
    where TERMEK_ID = new.TERMEK_ID and RAKTAR_ID = new.RAKTAR_ID
    returning SZABAD into :SZABAD;
    N = row_count;
    when gdscode deadlock, gdscode update_conflict do
    begin
      TRIES = TRIES + 1;
      if (TRIES >= 1000) then
        exception EXP_ORVENA_EXCEPTION 'A készlet sora foglalt, a mozgás most nem könyvelhető!';
    end
  end
  if (N = 0) then
  begin
    select TELEPHELY_ID from RAKTARAK where RAKTAR_ID = new.RAKTAR_ID into :TH;
    insert into KESZLETEK (CEG_ID, TELEPHELY_ID, TERMEK_ID, RAKTAR_ID, SZABAD, LEKOTOTT)
    values (new.CEG_ID, :TH, new.TERMEK_ID, new.RAKTAR_ID, new.MENNYISEG, 0);
    SZABAD = new.MENNYISEG;
  end
  if (new.MENNYISEG < 0 and SZABAD < 0
      and exists(select 1 from CEGEK where CEG_ID = new.CEG_ID and NEGATIVKESZLET_TILTVA = 1)) then
  begin
    select CIKKSZAM from TERMEKEK where TERMEK_ID = new.TERMEK_ID into :CIKKSZAM;
    exception EXP_ORVENA_EXCEPTION 'Nincs elég készlet, a készlet negatív lenne: ' || coalesce(:CIKKSZAM, '');
  end
end^

create or alter procedure SP_SZALLITOTETEL_NYITOTT (IN_SZALLITOTETEL_ID integer)
returns (OUT_NYITOTT numeric(18,6))
as
declare variable M numeric(18,6);
declare variable K numeric(18,6);
declare variable SZ numeric(18,6);
begin
  select MENNYISEG from SZALLITOTETELEK where SZALLITOTETEL_ID = :IN_SZALLITOTETEL_ID into :M;
  select coalesce(sum(T.PSZALLITOTETEL_MENNY), 0) from SZALLITOTETELEK T
    join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID
  where T.PSZALLITOTETEL_ID = :IN_SZALLITOTETEL_ID and S.TOROLT = 0 into :K;
  select coalesce(sum(ST.SZALLITOTETEL_MENNY), 0) from SZAMLATETELEK ST
  where ST.SZALLITOTETEL_ID = :IN_SZALLITOTETEL_ID and ST.SAJAT = 1 into :SZ;
  OUT_NYITOTT = coalesce(M, 0) - K - SZ;
  suspend;
end^

create or alter procedure SP_KESZLET_LEKOTOTT (IN_TERMEK_ID integer, IN_RAKTAR_ID integer, IN_CEG_ID integer)
as
declare variable L numeric(18,6);
declare variable TH integer;
begin
  select coalesce(sum(iif(N.OUT_NYITOTT > 0,
           cast(cast(N.OUT_NYITOTT * coalesce(T.MENNYISEG_ALAP, T.MENNYISEG) as numeric(18,6))
                / nullif(T.MENNYISEG, 0) as numeric(18,6)), 0)), 0)
  from SZALLITOTETELEK T
    join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID
    left join SP_SZALLITOTETEL_NYITOTT(T.SZALLITOTETEL_ID) N on 1 = 1
  where T.TERMEK_ID = :IN_TERMEK_ID and T.RAKTAR_ID = :IN_RAKTAR_ID
    and S.BIZONYLATTIPUS_ID = 6 and S.LEZARVA = 1 and S.TOROLT = 0
  into :L;
  update KESZLETEK set LEKOTOTT = :L
  where TERMEK_ID = :IN_TERMEK_ID and RAKTAR_ID = :IN_RAKTAR_ID and LEKOTOTT is distinct from :L;
  if (row_count = 0 and L <> 0 and not exists(select 1 from KESZLETEK where TERMEK_ID = :IN_TERMEK_ID
                                              and RAKTAR_ID = :IN_RAKTAR_ID)) then
  begin
    select TELEPHELY_ID from RAKTARAK where RAKTAR_ID = :IN_RAKTAR_ID into :TH;
    insert into KESZLETEK (CEG_ID, TELEPHELY_ID, TERMEK_ID, RAKTAR_ID, SZABAD, LEKOTOTT)
    values (:IN_CEG_ID, :TH, :IN_TERMEK_ID, :IN_RAKTAR_ID, 0, :L);
  end
end^

create or alter procedure SP_SZALLITO_STATUS (IN_SZALLITOLEVEL_ID integer)
as
declare variable N integer;
declare variable SZL_TELJES integer;
declare variable SZL_RESZ integer;
declare variable SZA_TELJES integer;
declare variable SZA_RESZ integer;
declare variable SLS smallint;
declare variable SZS smallint;
begin
  select count(*),
         coalesce(sum(iif(X.K >= X.M, 1, 0)), 0), coalesce(sum(iif(X.K > 0, 1, 0)), 0),
         coalesce(sum(iif(X.SZ >= X.M, 1, 0)), 0), coalesce(sum(iif(X.SZ > 0, 1, 0)), 0)
  from (select T.MENNYISEG as M,
          (select coalesce(sum(K.PSZALLITOTETEL_MENNY), 0) from SZALLITOTETELEK K
             join SZALLITOLEVELEK KS on KS.SZALLITOLEVEL_ID = K.SZALLITOLEVEL_ID
           where K.PSZALLITOTETEL_ID = T.SZALLITOTETEL_ID and KS.TOROLT = 0) as K,
          (select coalesce(sum(ST.SZALLITOTETEL_MENNY), 0) from SZAMLATETELEK ST
           where ST.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID and ST.SAJAT = 1) as SZ
        from SZALLITOTETELEK T where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID) X
  into :N, :SZL_TELJES, :SZL_RESZ, :SZA_TELJES, :SZA_RESZ;
  SLS = iif(N > 0 and SZL_TELJES = N, 2, iif(SZL_RESZ > 0, 1, 0));
  SZS = iif(N > 0 and SZA_TELJES = N, 2, iif(SZA_RESZ > 0, 1, 0));
  update SZALLITOLEVELEK set SZALLITVA_STATUS = :SLS, SZAMLA_STATUS = :SZS
  where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
    and (SZALLITVA_STATUS is distinct from :SLS or SZAMLA_STATUS is distinct from :SZS);
end^

create or alter procedure SP_SZALLITO_OSSZESEN (IN_SZALLITOLEVEL_ID integer)
as
declare variable N numeric(18,4);
declare variable A numeric(18,4);
declare variable B numeric(18,4);
begin
  select coalesce(sum(NETTO), 0), coalesce(sum(AFA), 0), coalesce(sum(BRUTTO), 0)
  from SZALLITOTETELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :N, :A, :B;
  update SZALLITOLEVELEK set NETTO = :N, AFA = :A, BRUTTO = :B, FIZETENDO = :B
  where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
    and (NETTO is distinct from :N or AFA is distinct from :A or BRUTTO is distinct from :B);
end^

/* What a line taken over from another changes: the source document's statuses and, when
   the source is a customer order, the reservation of its product. */
create or alter procedure SP_SZALLITOTETEL_FORRAS (IN_PSZALLITOTETEL_ID integer)
as
declare variable SZL integer;
declare variable TERMEK integer;
declare variable RAKTAR integer;
declare variable CEG integer;
declare variable TIPUS integer;
begin
  if (IN_PSZALLITOTETEL_ID is null) then exit;
  select T.SZALLITOLEVEL_ID, T.TERMEK_ID, T.RAKTAR_ID, S.CEG_ID, S.BIZONYLATTIPUS_ID
  from SZALLITOTETELEK T join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID
  where T.SZALLITOTETEL_ID = :IN_PSZALLITOTETEL_ID into :SZL, :TERMEK, :RAKTAR, :CEG, :TIPUS;
  if (SZL is null) then exit;
  execute procedure SP_SZALLITO_STATUS(:SZL);
  if (TIPUS = 6) then execute procedure SP_KESZLET_LEKOTOTT(:TERMEK, :RAKTAR, :CEG);
end^

/* Whether the goods of an invoice line moved already: with the line itself, or with the
   delivery-note line it came from (not reversed). */
create or alter function FN_SZAMLATETEL_MOZGOTT (IN_SZAMLATETEL_ID integer)
returns smallint
as
begin
  if (IN_SZAMLATETEL_ID is null) then
    return 0;
  if (exists(select 1 from KESZLETMOZGASOK M where M.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID and M.STORNO = 0)) then
    return 1;
  if (exists(select 1 from SZAMLATETELEK ST
               join KESZLETMOZGASOK M on M.SZALLITOTETEL_ID = ST.SZALLITOTETEL_ID and M.STORNO = 0
               join SZALLITOTETELEK T on T.SZALLITOTETEL_ID = ST.SZALLITOTETEL_ID
               join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID and S.TOROLT = 0
             where ST.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID)) then
    return 1;
  return 0;
end^

/* Marking a closed stock-moving document deleted would reverse goods an invoice stands on:
   refused while an invoice took over one of its lines (a storno gives the quantity back),
   and while one of its lines moved the goods of a closed invoice's line it was made from. */
create or alter procedure SP_SZALLITO_TORLES_ELLENOR (IN_SZALLITOLEVEL_ID integer, IN_BIZONYLATTIPUS_ID integer)
as
declare variable SZAM varchar(30);
declare variable SZAMLA integer;
begin
  if (IN_BIZONYLATTIPUS_ID in (12, 5, 6)) then exit;
  select first 1 SZ.SZAMLA_ID, SZ.SZAMLASZAM
  from SZALLITOTETELEK T
    join SZAMLATETELEK ST on ST.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID and ST.SAJAT = 1
    join SZAMLAK SZ on SZ.SZAMLA_ID = ST.SZAMLA_ID and SZ.SZAMLACSOPORT_ID = 1
  where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
    and (select coalesce(sum(X.SZALLITOTETEL_MENNY), 0) from SZAMLATETELEK X
         where X.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID and X.SAJAT = 1) <> 0
    and coalesce(ST.SZALLITOTETEL_MENNY, 0) > 0
  order by SZ.SZAMLA_ID
  into :SZAMLA, :SZAM;
  if (SZAMLA is not null) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat nem törölhető, mert számla készült belőle: '
      || coalesce(:SZAM, 'nyitott számla') || '!';
  select first 1 SZ.SZAMLA_ID, SZ.SZAMLASZAM
  from SZALLITOTETELEK T
    join KESZLETMOZGASOK M on M.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID and M.STORNO = 0
    join SZAMLATETELEK ST on ST.SZAMLATETEL_ID = T.SZAMLATETEL_ID
    join SZAMLAK SZ on SZ.SZAMLA_ID = ST.SZAMLA_ID and SZ.LEZARVA = 1
  where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
  order by SZ.SZAMLA_ID
  into :SZAMLA, :SZAM;
  if (SZAMLA is not null) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat nem törölhető, mert a(z) ' || coalesce(:SZAM || ' ', '')
      || 'számla készletmozgását könyvelte!';
end^

create or alter trigger SZALLITOLEVELEK_BI for SZALLITOLEVELEK
active before insert position 0
as
begin
  if (new.SZALLITOLEVEL_ID is null) then
    new.SZALLITOLEVEL_ID = next value for GEN_SZALLITOLEVEL_ID;
  if (new.USER_ID is null) then
    new.USER_ID = coalesce(cast(rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID') as integer), 1);
  if (new.LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'Új bizonylat csak nyitott lehet!';
end^

create or alter trigger SZALLITOLEVELEK_BU for SZALLITOLEVELEK
active before update position 0
as
begin
  if (old.LEZARVA = 1 and new.LEZARVA = 0) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt bizonylat nem nyitható vissza!';
  if (old.TOROLT = 1 and new.TOROLT = 0) then
    exception EXP_ORVENA_EXCEPTION 'Törölt bizonylat nem állítható vissza!';
  if (old.TOROLT = 0 and new.TOROLT = 1 and old.LEZARVA = 1) then
    execute procedure SP_SZALLITO_TORLES_ELLENOR(old.SZALLITOLEVEL_ID, old.BIZONYLATTIPUS_ID);
  if (old.LEZARVA = 1 and (new.BIZONYLATTIPUS_ID is distinct from old.BIZONYLATTIPUS_ID
      or new.IRANY is distinct from old.IRANY or new.SZALLITOSZAM is distinct from old.SZALLITOSZAM
      or new.RAKTAR_ID is distinct from old.RAKTAR_ID or new.SZ_KELTE is distinct from old.SZ_KELTE
      or new.CEG_ID is distinct from old.CEG_ID)) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt bizonylat fejadatai nem módosíthatók!';
end^

/* Marking a closed document deleted reverses its movements in the same transaction;
   every deletion gives back what its lines took over and frees what it reserved. */
create or alter trigger SZALLITOLEVELEK_AU for SZALLITOLEVELEK
active after update position 0
as
declare variable P integer;
declare variable TERMEK integer;
declare variable RAKTAR integer;
begin
  if (old.TOROLT = 0 and new.TOROLT = 1) then
  begin
    if (new.LEZARVA = 1) then
      insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, SZALLITOTETEL_ID, STORNO)
      select M.CEG_ID, M.TERMEK_ID, M.RAKTAR_ID, -M.MENNYISEG, M.AR, current_date, M.SZALLITOTETEL_ID, 1
      from KESZLETMOZGASOK M join SZALLITOTETELEK T on T.SZALLITOTETEL_ID = M.SZALLITOTETEL_ID
      where T.SZALLITOLEVEL_ID = new.SZALLITOLEVEL_ID and M.STORNO = 0;
    for select distinct PSZALLITOTETEL_ID from SZALLITOTETELEK
        where SZALLITOLEVEL_ID = new.SZALLITOLEVEL_ID and PSZALLITOTETEL_ID is not null into :P do
      execute procedure SP_SZALLITOTETEL_FORRAS(:P);
    if (new.BIZONYLATTIPUS_ID = 6 and new.LEZARVA = 1) then
      for select distinct TERMEK_ID, RAKTAR_ID from SZALLITOTETELEK
          where SZALLITOLEVEL_ID = new.SZALLITOLEVEL_ID into :TERMEK, :RAKTAR do
        execute procedure SP_KESZLET_LEKOTOTT(:TERMEK, :RAKTAR, new.CEG_ID);
  end
end^

create or alter trigger SZALLITOLEVELEK_BD for SZALLITOLEVELEK
active before delete position 0
as
begin
  if (old.LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt bizonylat nem törölhető, csak töröltnek jelölhető!';
end^

create or alter trigger SZALLITOTETELEK_BI for SZALLITOTETELEK
active before insert position 0
as
begin
  if (new.SZALLITOTETEL_ID is null) then
    new.SZALLITOTETEL_ID = next value for GEN_SZALLITOTETEL_ID;
  if (new.MENNYISEG_ALAP is null) then new.MENNYISEG_ALAP = new.MENNYISEG;
end^

/* A closed document's lines: no new line, no deleted line, and only the collection codes
   change, each change logged. No session value opens more. */
create or alter trigger SZALLITOTETELEK_BIUD_LEZARVA for SZALLITOTETELEK
active before insert or update or delete position 1
as
declare variable L smallint;
declare variable U integer;
begin
  select LEZARVA from SZALLITOLEVELEK where SZALLITOLEVEL_ID = iif(deleting, old.SZALLITOLEVEL_ID, new.SZALLITOLEVEL_ID)
  into :L;
  if (L is distinct from 1) then exit;
  if (inserting) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt bizonylathoz nem vehető fel tétel!';
  if (deleting) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt bizonylat tétele nem törölhető!';
  if (new.SZALLITOLEVEL_ID is distinct from old.SZALLITOLEVEL_ID or new.RAKTAR_ID is distinct from old.RAKTAR_ID
      or new.TERMEK_ID is distinct from old.TERMEK_ID or new.CIKKSZAM is distinct from old.CIKKSZAM
      or new.MEGNEVEZES is distinct from old.MEGNEVEZES or new.AFAKULCS_ID is distinct from old.AFAKULCS_ID
      or new.KULONBOZETI_ADOZAS is distinct from old.KULONBOZETI_ADOZAS or new.FOGYAR is distinct from old.FOGYAR
      or new.KEDVEZMENY is distinct from old.KEDVEZMENY or new.KEDVEZMENY_ADHATO is distinct from old.KEDVEZMENY_ADHATO
      or new.SZLA_AR is distinct from old.SZLA_AR or new.MENNYISEG is distinct from old.MENNYISEG
      or new.MEEGYS_ID is distinct from old.MEEGYS_ID or new.MENNYISEG_ALAP is distinct from old.MENNYISEG_ALAP
      or new.MEEGYSALAP_ID is distinct from old.MEEGYSALAP_ID or new.NETTO is distinct from old.NETTO
      or new.AFA is distinct from old.AFA or new.BRUTTO is distinct from old.BRUTTO
      or new.PSZALLITOTETEL_ID is distinct from old.PSZALLITOTETEL_ID
      or new.PSZALLITOTETEL_MENNY is distinct from old.PSZALLITOTETEL_MENNY
      or new.EDI_SZLA_AR is distinct from old.EDI_SZLA_AR or new.MEGRENDSZAM is distinct from old.MEGRENDSZAM
      or new.SZALLITMANYOZASISTATUS_ID is distinct from old.SZALLITMANYOZASISTATUS_ID
      or new.MEGJEGYZES is distinct from old.MEGJEGYZES
      or new.NINCS_KESZLETKEZELES is distinct from old.NINCS_KESZLETKEZELES
      or new.GY_TERMEK_ID is distinct from old.GY_TERMEK_ID
      or new.SZAMLATETEL_ID is distinct from old.SZAMLATETEL_ID) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt bizonylat tételének csak a gyűjtőkódjai módosíthatók!';
  U = cast(rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID') as integer);
  if (new.GYKOD_MUNKASZAM_ID is distinct from old.GYKOD_MUNKASZAM_ID) then
    insert into SZALLITOTETEL_NAPLO (SZALLITOTETEL_NAPLO_ID, SZALLITOTETEL_ID, MEZO, REGI, UJ, USER_ID)
    values (next value for GEN_SZALLITOTETEL_NAPLO_ID, old.SZALLITOTETEL_ID, 'GYKOD_MUNKASZAM_ID',
            old.GYKOD_MUNKASZAM_ID, new.GYKOD_MUNKASZAM_ID, :U);
  if (new.GYKOD_KOLTSEGHELY_ID is distinct from old.GYKOD_KOLTSEGHELY_ID) then
    insert into SZALLITOTETEL_NAPLO (SZALLITOTETEL_NAPLO_ID, SZALLITOTETEL_ID, MEZO, REGI, UJ, USER_ID)
    values (next value for GEN_SZALLITOTETEL_NAPLO_ID, old.SZALLITOTETEL_ID, 'GYKOD_KOLTSEGHELY_ID',
            old.GYKOD_KOLTSEGHELY_ID, new.GYKOD_KOLTSEGHELY_ID, :U);
  if (new.GYKOD_KOLTSEGVISELO_ID is distinct from old.GYKOD_KOLTSEGVISELO_ID) then
    insert into SZALLITOTETEL_NAPLO (SZALLITOTETEL_NAPLO_ID, SZALLITOTETEL_ID, MEZO, REGI, UJ, USER_ID)
    values (next value for GEN_SZALLITOTETEL_NAPLO_ID, old.SZALLITOTETEL_ID, 'GYKOD_KOLTSEGVISELO_ID',
            old.GYKOD_KOLTSEGVISELO_ID, new.GYKOD_KOLTSEGVISELO_ID, :U);
end^

create or alter trigger SZALLITOTETELEK_AIUD for SZALLITOTETELEK
active after insert or update or delete position 0
as
begin
  if (deleting or updating) then
  begin
    execute procedure SP_SZALLITO_OSSZESEN(old.SZALLITOLEVEL_ID);
    execute procedure SP_SZALLITOTETEL_FORRAS(old.PSZALLITOTETEL_ID);
  end
  if (inserting or updating) then
  begin
    if (inserting or new.SZALLITOLEVEL_ID <> old.SZALLITOLEVEL_ID or new.NETTO <> old.NETTO
        or new.AFA <> old.AFA or new.BRUTTO <> old.BRUTTO) then
      execute procedure SP_SZALLITO_OSSZESEN(new.SZALLITOLEVEL_ID);
    if (inserting or new.PSZALLITOTETEL_ID is distinct from old.PSZALLITOTETEL_ID
        or new.PSZALLITOTETEL_MENNY is distinct from old.PSZALLITOTETEL_MENNY) then
      execute procedure SP_SZALLITOTETEL_FORRAS(new.PSZALLITOTETEL_ID);
  end
end^

/* Invoice lines taken over from a delivery-note line change its invoiced status. */
create or alter trigger SZAMLATETELEK_AIUD_SZALLITO for SZAMLATETELEK
active after insert or update or delete position 10
as
begin
  if (deleting or updating) then
    if (old.SZALLITOTETEL_ID is not null) then execute procedure SP_SZALLITOTETEL_FORRAS(old.SZALLITOTETEL_ID);
  if (inserting or updating) then
    if (new.SZALLITOTETEL_ID is not null and (inserting or new.SZALLITOTETEL_ID is distinct from old.SZALLITOTETEL_ID
        or new.SZALLITOTETEL_MENNY is distinct from old.SZALLITOTETEL_MENNY or new.SAJAT is distinct from old.SAJAT)) then
      execute procedure SP_SZALLITOTETEL_FORRAS(new.SZALLITOTETEL_ID);
end^

/* An invoice moves stock as it is closed: every own line with a product that is not a
   service, a warehouse, no delivery-note line (the note moved it) and stock handling,
   by its base quantity in the invoice's direction. Pro-forma and sample invoices move
   nothing. */
create or alter trigger SZAMLAK_AU_KESZLET for SZAMLAK
active after update position 10
as
begin
  if (old.LEZARVA = 0 and new.LEZARVA = 1 and new.SZAMLACSOPORT_ID = 1 and new.IRANY in (-1, 1)) then
    insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, SZAMLATETEL_ID)
    select new.CEG_ID, T.TERMEK_ID, T.RAKTAR_ID, new.IRANY * coalesce(T.MENNYISEG_ALAP, T.MENNYISEG),
           T.SZLA_AR, coalesce(new.SZ_TELJIDO, new.SZ_KELTE, current_date), T.SZAMLATETEL_ID
    from SZAMLATETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
    where T.SZAMLA_ID = new.SZAMLA_ID and T.SAJAT = 1 and T.RAKTAR_ID is not null and T.SZALLITOTETEL_ID is null
      and P.SZOLGALTATAS = 0 and coalesce(T.NINCS_KESZLETKEZELES, 0) = 0
      and coalesce(T.MENNYISEG_ALAP, T.MENNYISEG, 0) <> 0;
end^

/* Holds a warehouse's row to the end of the transaction: whatever moves its stock and the
   opening of a count of it (SP_NEWLELTAR) wait for each other, so a count never opens on
   a book stock that a closing running at the same moment changes. A row changed by a
   transaction that committed while this one waited is simply locked again. Callers lock
   their warehouses in key order, after their document-number block. */
create or alter procedure SP_RAKTAR_ZAROL (IN_RAKTAR_ID integer)
as
declare variable R integer;
declare variable LOCKED smallint = 0;
declare variable TRIES integer = 0;
begin
  while (LOCKED = 0) do
  begin
    select RAKTAR_ID from RAKTARAK where RAKTAR_ID = :IN_RAKTAR_ID with lock into :R;
    LOCKED = 1;
    when gdscode deadlock, gdscode update_conflict do
    begin
      TRIES = TRIES + 1;
      if (TRIES >= 1000) then
        exception EXP_ORVENA_EXCEPTION 'A raktár foglalt, a készlet most nem mozgatható!';
    end
  end
end^

/* SP_SZALLITOLEZAR: closes one stock document inside the caller's (wait) transaction.
   1. The header row is locked; a missing, closed or deleted document, one without lines
      and a transfer without an issuing warehouse are refused.
   2. The first open document-number block of the firm, year and document type is locked
      (every closing of one block waits for the previous to commit or roll back); its
      sample number is the document number and its serial moves on by one. Nothing comes
      from a generator, so a rollback gives the serial back: no gaps.
   3. Documents that move stock (all but quotes and orders) lock the invoices their lines
      were made from and then their warehouses (the lines' and the header's, in key
      order: SP_RAKTAR_ZAROL) and book their lines that move
      stock (a product that is not a service, no NINCS_KESZLETKEZELES): a receipt-like
      document (IRANY +1) into the line's warehouse, an issue-like one (-1) out of it, a
      transfer (0) into the line's warehouse and, unless the header's own flag says the
      issuing warehouse handles no stock, out of the header's issuing warehouse. (The
      stock-handling check writes the flags per warehouse: the lines' for their own, the
      header's for the header warehouse.) The quantity is the base quantity, the price the
      discounted unit price in the firm's currency. A line made from an invoice line whose
      goods moved already (the invoice was closed first) moves nothing again.
   4. The header gets its number and serial and is closed; a customer order then reserves
      its lines' open quantities.
   Any failure leaves everything to the caller's rollback. The public procedures of this
   file that return a value are selectable (one row), as the data modules call them. */
create or alter procedure SP_SZALLITOLEZAR (IN_SZALLITOLEVEL_ID integer)
returns (OUT_BIZONYLATSZAM varchar(30))
as
declare variable CEG integer;
declare variable EV smallint;
declare variable TIPUS integer;
declare variable IRANY smallint;
declare variable LEZARVA smallint;
declare variable TOROLT smallint;
declare variable FEJRAKTAR integer;
declare variable NINCS smallint;
declare variable DATUM date;
declare variable ARF numeric(18,6);
declare variable BIZ integer;
declare variable BLEZARVA smallint;
declare variable SORSZAM integer;
declare variable TERMEK integer;
declare variable RAKTAR integer;
declare variable LOCKED smallint;
declare variable TRIES integer;
declare variable SZAMLA integer;
begin
  update SZALLITOLEVELEK set SZALLITOLEVEL_ID = SZALLITOLEVEL_ID where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
  select CEG_ID, EV, BIZONYLATTIPUS_ID, IRANY, LEZARVA, TOROLT, RAKTAR_ID, coalesce(NINCS_KESZLETKEZELES, 0),
         SZ_KELTE, coalesce(ARFOLYAM, 1)
  from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
  into :CEG, :EV, :TIPUS, :IRANY, :LEZARVA, :TOROLT, :FEJRAKTAR, :NINCS, :DATUM, :ARF;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat nem található!';
  if (LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat már le van zárva!';
  if (TOROLT = 1) then
    exception EXP_ORVENA_EXCEPTION 'Törölt bizonylat nem zárható le!';
  if (not exists(select 1 from SZALLITOTETELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID)) then
    exception EXP_ORVENA_EXCEPTION 'Tétel nélküli bizonylat nem zárható le!';
  if (IRANY = 0 and FEJRAKTAR is null) then
    exception EXP_ORVENA_EXCEPTION 'A raktári átadásnak nincs kiadó raktára!';

  select first 1 BIZONYLATSZAM_ID from BIZONYLATSZAMOK
  where CEG_ID = :CEG and EV = :EV and BIZONYLATTIPUS_ID = :TIPUS and LEZARVA = 0
  order by BIZONYLATSZAM_ID into :BIZ;
  if (BIZ is null) then
    exception EXP_ORVENA_EXCEPTION 'A(z) "' || coalesce((select MEGNEVEZES from BIZONYLATTIPUSOK
      where BIZONYLATTIPUS_ID = :TIPUS), :TIPUS) || '" bizonylattípushoz nincs nyitott bizonylattömb a '
      || EV || '. évre; bizonylattömböt a Rendszer menü Bizonylattömbök pontjában lehet megadni.';
  /* The lock waits for a closing of the same block to end; when that one committed the
     row changed under us (the server reports an update conflict under the deadlock
     code), and the statement is simply run again on the new row. This closing holds no
     lock another closing waits for, so a real deadlock cannot arise here. With many
     workstations on one block a closing may lose dozens of rounds in a row, so the
     count only bounds a loop that would otherwise never end. */
  LOCKED = 0;
  TRIES = 0;
  while (LOCKED = 0) do
  begin
    update BIZONYLATSZAMOK set SORSZAM = SORSZAM where BIZONYLATSZAM_ID = :BIZ;
    LOCKED = 1;
    when gdscode deadlock, gdscode update_conflict do
    begin
      TRIES = TRIES + 1;
      if (TRIES >= 1000) then
        exception EXP_ORVENA_EXCEPTION 'A bizonylattömb foglalt, a bizonylat most nem zárható le!';
    end
  end
  select LEZARVA, coalesce(SORSZAM, KEZDOSORSZAM), MINTA from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = :BIZ
  into :BLEZARVA, :SORSZAM, :OUT_BIZONYLATSZAM;
  if (BLEZARVA is distinct from 0) then
    exception EXP_ORVENA_EXCEPTION 'A bizonylat bizonylattömbje le van zárva!';
  update BIZONYLATSZAMOK set SORSZAM = :SORSZAM + 1, UTOLSOHASZNALAT = current_timestamp,
    HASZNALATBAVETEL = coalesce(HASZNALATBAVETEL, current_timestamp)
  where BIZONYLATSZAM_ID = :BIZ;

  if (TIPUS not in (12, 5, 6)) then
  begin
    /* The invoices its lines were made from are held before the warehouses, as an invoice
       closing holds its row before its warehouses: the two closings of one line's goods
       wait for each other whatever warehouses their lines name, and the second sees what
       the first moved. */
    for select distinct ST.SZAMLA_ID from SZALLITOTETELEK T
          join SZAMLATETELEK ST on ST.SZAMLATETEL_ID = T.SZAMLATETEL_ID
        where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID order by 1 into :SZAMLA do
    begin
      LOCKED = 0;
      TRIES = 0;
      while (LOCKED = 0) do
      begin
        select SZAMLA_ID from SZAMLAK where SZAMLA_ID = :SZAMLA with lock into :SZAMLA;
        LOCKED = 1;
        when gdscode deadlock, gdscode update_conflict do
        begin
          TRIES = TRIES + 1;
          if (TRIES >= 1000) then
            exception EXP_ORVENA_EXCEPTION 'A számla foglalt, a bizonylat most nem zárható le!';
        end
      end
    end
    for select RAKTAR_ID from SZALLITOTETELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
        union select :FEJRAKTAR from RDB$DATABASE where :FEJRAKTAR is not null
        order by 1 into :RAKTAR do
      execute procedure SP_RAKTAR_ZAROL(:RAKTAR);
    if (IRANY = 0 and NINCS = 0) then
      insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, SZALLITOTETEL_ID)
      select :CEG, T.TERMEK_ID, :FEJRAKTAR, -T.MENNYISEG_ALAP, round(T.SZLA_AR * :ARF, 4), :DATUM, T.SZALLITOTETEL_ID
      from SZALLITOTETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
      where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID and P.SZOLGALTATAS = 0
        and coalesce(T.NINCS_KESZLETKEZELES, 0) = 0 and T.MENNYISEG_ALAP <> 0
        and FN_SZAMLATETEL_MOZGOTT(T.SZAMLATETEL_ID) = 0;
    insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, SZALLITOTETEL_ID)
    select :CEG, T.TERMEK_ID, T.RAKTAR_ID, iif(:IRANY = 0, 1, :IRANY) * T.MENNYISEG_ALAP,
           round(T.SZLA_AR * :ARF, 4), :DATUM, T.SZALLITOTETEL_ID
    from SZALLITOTETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
    where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID and P.SZOLGALTATAS = 0
      and coalesce(T.NINCS_KESZLETKEZELES, 0) = 0 and T.MENNYISEG_ALAP <> 0
      and FN_SZAMLATETEL_MOZGOTT(T.SZAMLATETEL_ID) = 0;
  end

  update SZALLITOLEVELEK set SZALLITOSZAM = :OUT_BIZONYLATSZAM, SORSZAM = :SORSZAM, BIZONYLATSZAM_ID = :BIZ,
    LEZARVA = 1
  where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;

  if (TIPUS = 6) then
    for select distinct TERMEK_ID, RAKTAR_ID from SZALLITOTETELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
        into :TERMEK, :RAKTAR do
      execute procedure SP_KESZLET_LEKOTOTT(:TERMEK, :RAKTAR, :CEG);
  suspend;
end^

/* The stock direction of a document type. */
create or alter procedure SP_BIZONYLATTIPUS_IRANY (IN_BIZONYLATTIPUS_ID integer)
returns (OUT_IRANY smallint)
as
begin
  OUT_IRANY = case when IN_BIZONYLATTIPUS_ID in (5, 7, 16, 13) then 1
                   when IN_BIZONYLATTIPUS_ID = 11 then 0 else -1 end;
  suspend;
end^

/* A new open header of the given type made from a source document's header: partner,
   addresses, site, currency, payment, discounts, languages and texts go along; the
   number, the closing, the statuses and the invoice link do not. IN_CONVERTDATE = 1
   dates it today (the deadline moved by as many days), else it keeps the source's dates.
   The author is the session's user. */
create or alter procedure SP_SZALLITO_UJFEJ (IN_SZALLITOLEVEL_ID integer, IN_BIZONYLATTIPUS_ID integer,
  IN_EV smallint, IN_CONVERTDATE smallint)
returns (OUT_SZALLITOLEVEL_ID integer)
as
declare variable IRANY smallint;
begin
  if (not exists(select 1 from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID)) then
    exception EXP_ORVENA_EXCEPTION 'A forrás bizonylat nem található!';
  select OUT_IRANY from SP_BIZONYLATTIPUS_IRANY(:IN_BIZONYLATTIPUS_ID) into :IRANY;
  OUT_SZALLITOLEVEL_ID = next value for GEN_SZALLITOLEVEL_ID;
  insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, CREATED, EV, IRANY, BIZONYLATTIPUS_ID, SZAMLATIPUS_ID,
    SZAMLAJELLEG_ID, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PCIM_ID, PSZALLCIM_ID, PARTNERVALTOZAT_ID,
    PCIMVALTOZAT_ID, PSZALLCIMVALTOZAT_ID, CEGVALTOZAT_ID, TELEPHELYVALTOZAT_ID, TELEPHELY_ID, RAKTAR_ID,
    FIZETESIMOD_ID, KEDVEZMENY, KEDVEZMENY_FIZMOD, KEDVEZMENY_DISCOUNT, DISCOUNT, DISCOUNT_VISIBLE, LEZARVA,
    FORMATUM_ID, PARITAS_ID, PARITAS_HELYE, USER_ID, UGYLET_ID, SZ_KELTE, SZ_SZALLHATARIDO, EDI, MEGRENDSZAM,
    KOMISSIOZOTT, TOROLT, NYELV1_ID, NYELV2_ID, EGYEDI_CANDF, MEGJEGYZES, FOOTER, ARAJANLAT_ELFOGADVA,
    NINCS_KESZLETKEZELES, SZ_ORSZAG_ID, SZ_IRSZAM, SZ_HELYSEG, SZ_UTCA, SZ_KOZTERJELLEG_ID, SZ_HAZSZAM, SZ_EPULET,
    SZ_LEPCSOHAZ, SZ_EMELET, SZ_AJTO)
  select :OUT_SZALLITOLEVEL_ID, CEG_ID, current_timestamp, :IN_EV, :IRANY, :IN_BIZONYLATTIPUS_ID, SZAMLATIPUS_ID,
    1, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PCIM_ID, PSZALLCIM_ID, PARTNERVALTOZAT_ID,
    PCIMVALTOZAT_ID, PSZALLCIMVALTOZAT_ID, CEGVALTOZAT_ID, TELEPHELYVALTOZAT_ID, TELEPHELY_ID,
    iif(:IRANY = 0, RAKTAR_ID, null),
    FIZETESIMOD_ID, KEDVEZMENY, KEDVEZMENY_FIZMOD, KEDVEZMENY_DISCOUNT, DISCOUNT, DISCOUNT_VISIBLE, 0,
    FORMATUM_ID, PARITAS_ID, PARITAS_HELYE,
    coalesce(cast(rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID') as integer), USER_ID), UGYLET_ID,
    iif(:IN_CONVERTDATE = 1, current_date, SZ_KELTE),
    iif(:IN_CONVERTDATE = 1 and SZ_SZALLHATARIDO is not null, current_date + (SZ_SZALLHATARIDO - SZ_KELTE),
        SZ_SZALLHATARIDO),
    EDI, MEGRENDSZAM, 0, 0, NYELV1_ID, NYELV2_ID, EGYEDI_CANDF, MEGJEGYZES, FOOTER, 0,
    NINCS_KESZLETKEZELES, SZ_ORSZAG_ID, SZ_IRSZAM, SZ_HELYSEG, SZ_UTCA, SZ_KOZTERJELLEG_ID, SZ_HAZSZAM, SZ_EPULET,
    SZ_LEPCSOHAZ, SZ_EMELET, SZ_AJTO
  from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
end^

/* Line amounts as the client computes them: net = discounted price x base quantity, VAT
   by the key's rate (none on reverse charge and EU documents), each rounded half away
   from zero to the currency's item decimals; the invoices' line arithmetic
   (SP_TETEL_OSSZEG), so a line too large for the exact intermediate is computed too. */
create or alter procedure SP_SZALLITOTETEL_OSSZEG (IN_SZLA_AR numeric(18,4), IN_ALAP numeric(18,6),
  IN_AFAKULCS_ID integer, IN_MENTES smallint, IN_TIZEDES integer)
returns (OUT_NETTO numeric(18,4), OUT_AFA numeric(18,4), OUT_BRUTTO numeric(18,4))
as
declare variable K numeric(18,4);
begin
  K = 0;
  if (IN_MENTES = 0) then
    select coalesce(KULCS, 0) from AFAKULCSOK where AFAKULCS_ID = :IN_AFAKULCS_ID into :K;
  select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_TETEL_OSSZEG(:IN_SZLA_AR, :IN_ALAP, :K, :IN_TIZEDES)
  into :OUT_NETTO, :OUT_AFA, :OUT_BRUTTO;
  suspend;
end^

/* Takes over IN_MENNYISEG (in the source line's unit) of a source line into a document:
   the new line names its source and the quantity taken; its amounts are the source's
   when it takes the whole line, else computed again. */
create or alter procedure SP_SZALLITOTETEL_ATVESZ (IN_SZALLITOTETEL_ID integer, IN_SZALLITOLEVEL_ID integer,
  IN_MENNYISEG numeric(18,6))
as
declare variable M numeric(18,6);
declare variable ALAP numeric(18,6);
declare variable SZLA_AR numeric(18,4);
declare variable AFAKULCS integer;
declare variable NETTO numeric(18,4);
declare variable AFA numeric(18,4);
declare variable BRUTTO numeric(18,4);
declare variable MENTES smallint;
declare variable TIZ integer;
declare variable DEST_IRANY smallint;
declare variable FEJRAKTAR integer;
begin
  select T.MENNYISEG, coalesce(T.MENNYISEG_ALAP, T.MENNYISEG), T.SZLA_AR, T.AFAKULCS_ID, T.NETTO, T.AFA, T.BRUTTO
  from SZALLITOTETELEK T where T.SZALLITOTETEL_ID = :IN_SZALLITOTETEL_ID
  into :M, :ALAP, :SZLA_AR, :AFAKULCS, :NETTO, :AFA, :BRUTTO;
  select iif(S.FORDITOTTAFA = 1 or S.SZAMLATIPUS_ID = 2, 1, 0), coalesce(P.TETELTIZEDES, 2), S.IRANY, S.RAKTAR_ID
  from SZALLITOLEVELEK S left join PENZNEMEK P on P.PENZNEM_ID = S.PENZNEM_ID
  where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :MENTES, :TIZ, :DEST_IRANY, :FEJRAKTAR;
  if (IN_MENNYISEG <> M) then
  begin
    ALAP = iif(M = 0, IN_MENNYISEG, cast(cast(IN_MENNYISEG * ALAP as numeric(18,6)) / M as numeric(18,6)));
    select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_SZALLITOTETEL_OSSZEG(:SZLA_AR, :ALAP, :AFAKULCS, :MENTES, :TIZ)
    into :NETTO, :AFA, :BRUTTO;
  end
  insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, MEGNEVEZES,
    GY_TERMEK_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
    MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, PSZALLITOTETEL_ID, PSZALLITOTETEL_MENNY,
    EDI_SZLA_AR, MEGRENDSZAM, SZALLITMANYOZASISTATUS_ID, MEGJEGYZES, NINCS_KESZLETKEZELES, GYKOD_MUNKASZAM_ID,
    GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID)
  select next value for GEN_SZALLITOTETEL_ID, :IN_SZALLITOLEVEL_ID,
    T.RAKTAR_ID, T.TERMEK_ID, T.CIKKSZAM,
    T.MEGNEVEZES, T.GY_TERMEK_ID, T.AFAKULCS_ID, T.KULONBOZETI_ADOZAS, T.FOGYAR, T.KEDVEZMENY, T.KEDVEZMENY_ADHATO,
    T.SZLA_AR, :IN_MENNYISEG, T.MEEGYS_ID, :ALAP, T.MEEGYSALAP_ID, :NETTO, :AFA, :BRUTTO, T.SZALLITOTETEL_ID,
    :IN_MENNYISEG, T.EDI_SZLA_AR, T.MEGRENDSZAM, T.SZALLITMANYOZASISTATUS_ID, T.MEGJEGYZES, 0,
    T.GYKOD_MUNKASZAM_ID, T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_KOLTSEGVISELO_ID
  from SZALLITOTETELEK T where T.SZALLITOTETEL_ID = :IN_SZALLITOTETEL_ID;
end^

/* An open destination of a conversion: missing, closed and deleted ones are refused. */
create or alter procedure SP_SZALLITO_CEL_ELLENOR (IN_SZALLITOLEVEL_ID integer)
as
declare variable L smallint;
declare variable T smallint;
begin
  select LEZARVA, TOROLT from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :L, :T;
  if (L is null) then
    exception EXP_ORVENA_EXCEPTION 'A cél bizonylat nem található!';
  if (L = 1 or T = 1) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt vagy törölt bizonylathoz nem adható tétel!';
end^

/* An open copy of the document in the given year, with all its lines and their
   amounts; the copy links to nothing. */
create or alter procedure SP_COPYSZALLITOLEVEL (IN_SZALLITOLEVEL_ID integer, IN_EV integer, IN_CONVERTDATE smallint)
returns (OUT_SZALLITOLEVEL_ID integer)
as
declare variable TIPUS integer;
begin
  select BIZONYLATTIPUS_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :TIPUS;
  execute procedure SP_SZALLITO_UJFEJ(:IN_SZALLITOLEVEL_ID, :TIPUS, :IN_EV, :IN_CONVERTDATE)
    returning_values :OUT_SZALLITOLEVEL_ID;
  update SZALLITOLEVELEK D set RAKTAR_ID = (select RAKTAR_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID)
  where D.SZALLITOLEVEL_ID = :OUT_SZALLITOLEVEL_ID;
  insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, MEGNEVEZES,
    GY_TERMEK_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
    MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, EDI_SZLA_AR, MEGRENDSZAM,
    SZALLITMANYOZASISTATUS_ID, MEGJEGYZES, NINCS_KESZLETKEZELES, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID,
    GYKOD_KOLTSEGVISELO_ID)
  select next value for GEN_SZALLITOTETEL_ID, :OUT_SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, MEGNEVEZES,
    GY_TERMEK_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
    MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, EDI_SZLA_AR, MEGRENDSZAM,
    SZALLITMANYOZASISTATUS_ID, MEGJEGYZES, 0, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID
  from SZALLITOTETELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID order by SZALLITOTETEL_ID;
  insert into SZALLEV_KEDV (SZALLITOLEVEL_ID, KEDVEZMENY_ID)
  select :OUT_SZALLITOLEVEL_ID, KEDVEZMENY_ID from SZALLEV_KEDV where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
  suspend;
end^

/* A document of the given type from a stock document (IN_DESTSZALLITOLEVEL_ID null:
   a new one), or the source's open quantities added to the given open document. Each
   source line with an open quantity becomes a line that takes it over. */
create or alter procedure SP_SZALLITOFROMSZALLITO (IN_SZALLITOLEVEL_ID integer, IN_EV integer,
  IN_DESTSZALLITOLEVEL_ID integer, IN_BIZONYLATTIPUS_ID integer, IN_CONVERTDATE smallint)
returns (OUT_SZALLITOLEVEL_ID integer)
as
declare variable T integer;
declare variable NY numeric(18,6);
declare variable TOROLT smallint;
begin
  /* The source is held to the end: two conversions of it at once take its open quantities
     one after the other, whether or not its status changes. */
  select TOROLT from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID with lock into :TOROLT;
  if (TOROLT is null) then
    exception EXP_ORVENA_EXCEPTION 'A forrás bizonylat nem található!';
  if (TOROLT = 1) then
    exception EXP_ORVENA_EXCEPTION 'Törölt bizonylatból nem készíthető új bizonylat!';
  if (IN_DESTSZALLITOLEVEL_ID is null) then
    execute procedure SP_SZALLITO_UJFEJ(:IN_SZALLITOLEVEL_ID, :IN_BIZONYLATTIPUS_ID, :IN_EV, :IN_CONVERTDATE)
      returning_values :OUT_SZALLITOLEVEL_ID;
  else
  begin
    execute procedure SP_SZALLITO_CEL_ELLENOR(:IN_DESTSZALLITOLEVEL_ID);
    OUT_SZALLITOLEVEL_ID = IN_DESTSZALLITOLEVEL_ID;
  end
  for select T.SZALLITOTETEL_ID, N.OUT_NYITOTT from SZALLITOTETELEK T
        left join SP_SZALLITOTETEL_NYITOTT(T.SZALLITOTETEL_ID) N on 1 = 1
      where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID order by T.SZALLITOTETEL_ID into :T, :NY do
    if (NY > 0) then
      execute procedure SP_SZALLITOTETEL_ATVESZ(:T, :OUT_SZALLITOLEVEL_ID, :NY);
  suspend;
end^

/* A stock document from an invoice (an outgoing invoice gives a delivery note, an
   incoming one a receipt), or the invoice's lines added to the given open document.
   Own lines with a product come along; a line without a warehouse takes the first
   warehouse of the invoice's site, and is left out when the site has none. Each new line
   names its invoice line (SZAMLATETEL_ID): its goods move with whichever of the two is
   closed first, and lines whose stock already moved (with the invoice, or with the
   delivery note they came from) move none again. An invoice line already on a stock
   document that is not deleted is not taken again; when nothing is left to take, the
   conversion is refused. */
create or alter procedure SP_SZALLITOFROMSZAMLA (IN_SZAMLA_ID integer, IN_EV smallint,
  IN_DESTSZALLITOLEVEL_ID integer, IN_CONVERTDATE smallint)
returns (OUT_SZALLITOLEVEL_ID integer)
as
declare variable IRANY smallint;
declare variable TIPUS integer;
declare variable TH integer;
declare variable FORAKTAR integer;
declare variable SZAM varchar(30);
begin
  /* The invoice is held, so two conversions of it at once see each other's lines. */
  select IRANY, TELEPHELY_ID, SZAMLASZAM from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID with lock
  into :IRANY, :TH, :SZAM;
  if (IRANY is null) then
    exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
  TIPUS = iif(IRANY = 1, 7, 4);
  select first 1 RAKTAR_ID from RAKTARAK where TELEPHELY_ID = :TH and TOROLT = 0 order by RAKTAR_ID into :FORAKTAR;
  if (IN_DESTSZALLITOLEVEL_ID is null) then
  begin
    OUT_SZALLITOLEVEL_ID = next value for GEN_SZALLITOLEVEL_ID;
    insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, CREATED, EV, IRANY, BIZONYLATTIPUS_ID, SZAMLATIPUS_ID,
      SZAMLAJELLEG_ID, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PCIM_ID, PARTNERVALTOZAT_ID, PCIMVALTOZAT_ID,
      TELEPHELY_ID, FIZETESIMOD_ID, KEDVEZMENY, KEDVEZMENY_FIZMOD, LEZARVA, FORMATUM_ID, USER_ID, SZAMLA_ID,
      UGYLET_ID, SZ_KELTE, NYELV1_ID, NYELV2_ID, MEGJEGYZES, FOOTER, EGYEDI_CANDF)
    select :OUT_SZALLITOLEVEL_ID, CEG_ID, current_timestamp, :IN_EV, :IRANY, :TIPUS, SZAMLATIPUS_ID, 1,
      FORDITOTTAFA, PENZNEM_ID, nullif(ARFOLYAM, 0), PARTNER_ID, PCIM_ID, PARTNERVALTOZAT_ID, PCIMVALTOZAT_ID,
      TELEPHELY_ID, FIZMOD_ID, KEDVEZMENY, KEDVEZMENY_FIZMOD, 0, 1,
      coalesce(cast(rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID') as integer), USER_ID), SZAMLA_ID,
      UGYLET_ID, iif(:IN_CONVERTDATE = 1, current_date, SZ_KELTE), coalesce(NYELV1_ID, 1), NYELV2_ID,
      MEGJEGYZES, FOOTER, EGYEDI_CANDF
    from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID;
  end
  else
  begin
    execute procedure SP_SZALLITO_CEL_ELLENOR(:IN_DESTSZALLITOLEVEL_ID);
    OUT_SZALLITOLEVEL_ID = IN_DESTSZALLITOLEVEL_ID;
  end
  insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, MEGNEVEZES,
    AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG, MEEGYS_ID,
    MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, MEGRENDSZAM, MEGJEGYZES, NINCS_KESZLETKEZELES,
    GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, SZAMLATETEL_ID)
  select next value for GEN_SZALLITOTETEL_ID, :OUT_SZALLITOLEVEL_ID, coalesce(T.RAKTAR_ID, :FORAKTAR), T.TERMEK_ID,
    coalesce(T.CIKKSZAM, P.CIKKSZAM), T.MEGNEVEZES, T.AFAKULCS_ID, T.KULONBOZETI_ADOZAS, T.FOGYAR, T.KEDVEZMENY,
    T.KEDVEZMENY_ADHATO, T.SZLA_AR, coalesce(T.MENNYISEG, 0), T.MEEGYS_ID, coalesce(T.MENNYISEG_ALAP, T.MENNYISEG, 0),
    coalesce(T.MEEGYSALAP_ID, P.MEEGYS1_ID), T.NETTO, T.AFA, T.BRUTTO, T.MEGRENDSZAM, T.MEGJEGYZES,
    iif(exists(select 1 from KESZLETMOZGASOK M where M.SZAMLATETEL_ID = T.SZAMLATETEL_ID)
        or T.SZALLITOTETEL_ID is not null or coalesce(T.NINCS_KESZLETKEZELES, 0) = 1, 1, 0),
    T.GYKOD_MUNKASZAM_ID, T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_KOLTSEGVISELO_ID, T.SZAMLATETEL_ID
  from SZAMLATETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
  where T.SZAMLA_ID = :IN_SZAMLA_ID and T.SAJAT = 1 and coalesce(T.RAKTAR_ID, :FORAKTAR) is not null
    and not exists(select 1 from SZALLITOTETELEK X join SZALLITOLEVELEK XS on XS.SZALLITOLEVEL_ID = X.SZALLITOLEVEL_ID
                   where X.SZAMLATETEL_ID = T.SZAMLATETEL_ID and XS.TOROLT = 0)
  order by T.SZAMLATETEL_ID;
  if (row_count = 0 and exists(select 1 from SZAMLATETELEK T
        join SZALLITOTETELEK X on X.SZAMLATETEL_ID = T.SZAMLATETEL_ID
        join SZALLITOLEVELEK XS on XS.SZALLITOLEVEL_ID = X.SZALLITOLEVEL_ID and XS.TOROLT = 0
      where T.SZAMLA_ID = :IN_SZAMLA_ID and T.SAJAT = 1)) then
    exception EXP_ORVENA_EXCEPTION 'A számla ' || iif(:SZAM is null, '', :SZAM || ' ')
      || 'tételei már készletbizonylatra kerültek, újra nem vehetők át!';
  suspend;
end^

/* One step of the conversion wizard: IN_MENNYISEG of a line (at most its open quantity)
   into the given open document, or into a new one of the given type. The quantity is
   exact decimal, as every quantity of the ledger. */
create or alter procedure SP_SZALLITO_WIZARD (IN_SZALLITOTETEL_ID integer, IN_MENNYISEG numeric(18,6),
  IN_NEW_SZALLITOLEVEL_ID integer, IN_NEW_BIZONYLATTIPUS_ID integer)
returns (OUT_NEW_SZALLITOLEVEL_ID integer)
as
declare variable SZL integer;
declare variable NY numeric(18,6);
declare variable M numeric(18,6);
declare variable EV smallint;
begin
  select SZALLITOLEVEL_ID from SZALLITOTETELEK where SZALLITOTETEL_ID = :IN_SZALLITOTETEL_ID into :SZL;
  if (SZL is null) then
    exception EXP_ORVENA_EXCEPTION 'A tétel nem található!';
  /* The source document is held before its open quantity is read (as in a conversion). */
  select SZALLITOLEVEL_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :SZL with lock into :SZL;
  M = IN_MENNYISEG;
  select OUT_NYITOTT from SP_SZALLITOTETEL_NYITOTT(:IN_SZALLITOTETEL_ID) into :NY;
  if (M is null or M <= 0) then
    exception EXP_ORVENA_EXCEPTION 'Az átvett mennyiségnek nagyobbnak kell lennie nullánál!';
  if (M > NY) then
    exception EXP_ORVENA_EXCEPTION 'Az átvett mennyiség nem lehet több a tétel nyitott mennyiségénél!';
  if (IN_NEW_SZALLITOLEVEL_ID is null) then
  begin
    EV = coalesce(cast(rdb$get_context('USER_SESSION', 'FirmConfig\CurrentFirmYear') as smallint),
                  (select EV from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :SZL));
    execute procedure SP_SZALLITO_UJFEJ(:SZL, :IN_NEW_BIZONYLATTIPUS_ID, :EV, 0)
      returning_values :OUT_NEW_SZALLITOLEVEL_ID;
  end
  else
  begin
    execute procedure SP_SZALLITO_CEL_ELLENOR(:IN_NEW_SZALLITOLEVEL_ID);
    OUT_NEW_SZALLITOLEVEL_ID = IN_NEW_SZALLITOLEVEL_ID;
  end
  execute procedure SP_SZALLITOTETEL_ATVESZ(:IN_SZALLITOTETEL_ID, :OUT_NEW_SZALLITOLEVEL_ID, :M);
  suspend;
end^

/* Every line's discounted price and amounts again from the header's discounts: the
   document discount, the payment method's and the chosen named discounts (while the
   discount list is in force). */
create or alter procedure SP_CHANGE_SZL_KEDVEZMENY (IN_SZALLITOLEVEL_ID integer)
as
declare variable D numeric(18,4);
declare variable MENTES smallint;
declare variable TIZ integer;
declare variable T integer;
declare variable FOGYAR numeric(18,4);
declare variable K numeric(18,4);
declare variable ADHATO smallint;
declare variable ALAP numeric(18,6);
declare variable AFAKULCS integer;
declare variable SZLA_AR numeric(18,4);
declare variable NETTO numeric(18,4);
declare variable AFA numeric(18,4);
declare variable BRUTTO numeric(18,4);
begin
  update SZALLITOLEVELEK S set KEDVEZMENY_DISCOUNT = iif(S.DISCOUNT = 1,
      (select coalesce(sum(K.KEDVEZMENYSZAZ), 0) from SZALLEV_KEDV SK join KEDVEZMENYEK K
         on K.KEDVEZMENY_ID = SK.KEDVEZMENY_ID where SK.SZALLITOLEVEL_ID = S.SZALLITOLEVEL_ID), 0)
  where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID and S.LEZARVA = 0;
  select S.KEDVEZMENY + S.KEDVEZMENY_FIZMOD + coalesce(S.KEDVEZMENY_DISCOUNT, 0),
         iif(S.FORDITOTTAFA = 1 or S.SZAMLATIPUS_ID = 2, 1, 0), coalesce(P.TETELTIZEDES, 2)
  from SZALLITOLEVELEK S left join PENZNEMEK P on P.PENZNEM_ID = S.PENZNEM_ID
  where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :D, :MENTES, :TIZ;
  for select SZALLITOTETEL_ID, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, MENNYISEG_ALAP, AFAKULCS_ID
      from SZALLITOTETELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
      into :T, :FOGYAR, :K, :ADHATO, :ALAP, :AFAKULCS do
  begin
    select OUT_SZLA_AR from SP_TETEL_SZLA_AR(:FOGYAR, :K, iif(:ADHATO = 1, :D, 0), :TIZ) into :SZLA_AR;
    select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_SZALLITOTETEL_OSSZEG(:SZLA_AR, :ALAP, :AFAKULCS, :MENTES, :TIZ)
    into :NETTO, :AFA, :BRUTTO;
    update SZALLITOTETELEK set SZLA_AR = :SZLA_AR, NETTO = :NETTO, AFA = :AFA, BRUTTO = :BRUTTO
    where SZALLITOTETEL_ID = :T and (SZLA_AR <> :SZLA_AR or NETTO <> :NETTO or AFA <> :AFA or BRUTTO <> :BRUTTO);
  end
end^

/* The partner's standing named discounts become the document's chosen ones. */
create or alter procedure SP_PKEDV_TO_SZALLEVKEDV (IN_PARTNER_ID integer, IN_SZALLITOLEVEL_ID integer)
as
declare variable P integer;
begin
  select PARTNER_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :P;
  P = coalesce(P, IN_PARTNER_ID);
  delete from SZALLEV_KEDV where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
  insert into SZALLEV_KEDV (SZALLITOLEVEL_ID, KEDVEZMENY_ID)
  select :IN_SZALLITOLEVEL_ID, PK.KEDVEZMENY_ID from P_KEDVEZMENYEK PK
    join KEDVEZMENYEK K on K.KEDVEZMENY_ID = PK.KEDVEZMENY_ID
  where PK.PARTNER_ID = :P and K.TOROLT = 0;
  execute procedure SP_CHANGE_SZL_KEDVEZMENY(:IN_SZALLITOLEVEL_ID);
end^

/* A new VAT type or reverse charge: export lines get key 10, EU lines -20, the others
   their product's key again (when they had one of those two); VAT and gross again. */
create or alter procedure SP_CHANGE_SZL_TIPUS (IN_SZALLITOLEVEL_ID integer, IN_SZAMLATIPUS_ID integer,
  IN_FORDITOTTAFA smallint)
as
declare variable TIZ integer;
declare variable MENTES smallint;
declare variable T integer;
declare variable SZLA_AR numeric(18,4);
declare variable ALAP numeric(18,6);
declare variable AFAKULCS integer;
declare variable NETTO numeric(18,4);
declare variable AFA numeric(18,4);
declare variable BRUTTO numeric(18,4);
begin
  update SZALLITOLEVELEK set SZAMLATIPUS_ID = :IN_SZAMLATIPUS_ID, FORDITOTTAFA = :IN_FORDITOTTAFA
  where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
    and (SZAMLATIPUS_ID is distinct from :IN_SZAMLATIPUS_ID or FORDITOTTAFA is distinct from :IN_FORDITOTTAFA);
  select coalesce(P.TETELTIZEDES, 2) from SZALLITOLEVELEK S left join PENZNEMEK P on P.PENZNEM_ID = S.PENZNEM_ID
  where S.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :TIZ;
  MENTES = iif(IN_FORDITOTTAFA = 1 or IN_SZAMLATIPUS_ID = 2, 1, 0);
  /* 10 AfaKulcs::Export, -20 AfaKulcs::EUMentes */
  for select T.SZALLITOTETEL_ID, T.SZLA_AR, T.MENNYISEG_ALAP,
        case when :IN_SZAMLATIPUS_ID = 3 then 10 when :IN_SZAMLATIPUS_ID = 2 then -20
             when T.AFAKULCS_ID in (10, -20) then P.AFAKULCS_ID else T.AFAKULCS_ID end
      from SZALLITOTETELEK T join TERMEKEK P on P.TERMEK_ID = T.TERMEK_ID
      where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID into :T, :SZLA_AR, :ALAP, :AFAKULCS do
  begin
    select OUT_NETTO, OUT_AFA, OUT_BRUTTO from SP_SZALLITOTETEL_OSSZEG(:SZLA_AR, :ALAP, :AFAKULCS, :MENTES, :TIZ)
    into :NETTO, :AFA, :BRUTTO;
    update SZALLITOTETELEK set AFAKULCS_ID = :AFAKULCS, NETTO = :NETTO, AFA = :AFA, BRUTTO = :BRUTTO
    where SZALLITOTETEL_ID = :T and (AFAKULCS_ID <> :AFAKULCS or NETTO <> :NETTO or AFA <> :AFA or BRUTTO <> :BRUTTO);
  end
end^

/* A new rate of a foreign-currency document: every list price keeps its value in the
   firm's currency (price x old rate, then / new rate, each step to four decimals), then the discounted
   prices and amounts follow. A rate that is zero, negative or missing is refused; there
   is no other bound. */
create or alter procedure SP_CHANGE_SZL_ARFOLYAM (IN_SZALLITOLEVEL_ID integer, IN_PENZNEM_ID integer,
  IN_OLDARFOLYAM double precision, IN_NEWARFOLYAM double precision)
as
declare variable R numeric(18,6);
declare variable O numeric(18,6);
begin
  R = cast(IN_NEWARFOLYAM as numeric(18,6));
  if (R is null or R <= 0) then
    exception EXP_ORVENA_EXCEPTION 'Az árfolyam csak nullánál nagyobb szám lehet!';
  O = coalesce(cast(IN_OLDARFOLYAM as numeric(18,6)), R);
  if (O <= 0) then O = R;
  update SZALLITOLEVELEK set ARFOLYAM = :R where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
    and ARFOLYAM is distinct from :R;
  if (IN_PENZNEM_ID is distinct from 1 and O <> R) then
    update SZALLITOTETELEK set FOGYAR = round(cast(FOGYAR * :O as numeric(18,4)) / :R, 4)
    where SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID;
  execute procedure SP_CHANGE_SZL_KEDVEZMENY(:IN_SZALLITOLEVEL_ID);
end^

/* The lines' texts for the document's print format and first language: the product's
   invoice name (or its name) in place of the stored one. */
create or alter procedure SP_CHANGE_SZL_FORMATUM (IN_SZALLITOLEVEL_ID integer)
as
begin
  update SZALLITOTETELEK T set MEGNEVEZES = (select left(coalesce(P.SZAMLANEV, P.MEGNEVEZES), 60) from TERMEKEK P
                                             where P.TERMEK_ID = T.TERMEK_ID)
  where T.SZALLITOLEVEL_ID = :IN_SZALLITOLEVEL_ID
    and exists(select 1 from SZALLITOLEVELEK S where S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID and S.LEZARVA = 0)
    and T.MEGNEVEZES is distinct from (select left(coalesce(P.SZAMLANEV, P.MEGNEVEZES), 60) from TERMEKEK P
                                       where P.TERMEK_ID = T.TERMEK_ID);
end^

set term ; ^
