/* Procedures and triggers of the inventory counts (tables and the design in 410_inventory.sql).

   SP_LELTAR_KESOBBI       what of the warehouse is dated after the day: 1 a count, 2 an own
                           outgoing invoice line, 3 a stock document (not a quote) with the
                           warehouse as its header warehouse, 4 one with a line in it; the
                           last that applies wins, with its date.
   SP_LELTAR_LEZARATLAN    what of the warehouse is not closed: 2 an own outgoing invoice
                           with a line in it, 3 a stock document (not a quote) with the
                           warehouse as its header warehouse, 5 one with a line in it.
   SP_NEWLELTAR            opens a count under the warehouse's row lock, both checks again.
   SP_CLOSELELTAR          closes a count and settles the stock to the counted quantities,
                           once the line changes in flight are committed.
   LELTARTETELEK_BIUD_LEZARVA refuses changes to the lines of a closed count.
   KESZLETMOZGASOK_BI_LELTAR refuses a movement of a warehouse whose count is open. */

set term ^ ;

create or alter procedure SP_LELTAR_KESOBBI (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM date)
returns (OUT_CODE integer, OUT_DATUM date)
as
declare variable D date;
begin
  OUT_CODE = 0;
  OUT_DATUM = null;
  select max(cast(DATUM as date)) from LELTARAK
  where CEG_ID = :IN_CEG_ID and RAKTAR_ID = :IN_RAKTAR_ID and cast(DATUM as date) > :IN_DATUM into :D;
  if (D is not null) then
  begin
    OUT_CODE = 1;
    OUT_DATUM = D;
  end
  D = null;
  select max(S.SZ_KELTE) from SZAMLAK S
  where S.CEG_ID = :IN_CEG_ID and S.SZAMLACSOPORT_ID = 1 and S.IRANY = -1 and S.SZ_KELTE > :IN_DATUM
    and exists (select 1 from SZAMLATETELEK T where T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1
                and T.RAKTAR_ID = :IN_RAKTAR_ID) into :D;
  if (D is not null) then
  begin
    OUT_CODE = 2;
    OUT_DATUM = D;
  end
  D = null;
  select max(SZ_KELTE) from SZALLITOLEVELEK
  where CEG_ID = :IN_CEG_ID and BIZONYLATTIPUS_ID <> 12 and TOROLT = 0 and RAKTAR_ID = :IN_RAKTAR_ID
    and SZ_KELTE > :IN_DATUM into :D;
  if (D is not null) then
  begin
    OUT_CODE = 3;
    OUT_DATUM = D;
  end
  D = null;
  select max(S.SZ_KELTE) from SZALLITOLEVELEK S
  where S.CEG_ID = :IN_CEG_ID and S.BIZONYLATTIPUS_ID <> 12 and S.TOROLT = 0 and S.SZ_KELTE > :IN_DATUM
    and exists (select 1 from SZALLITOTETELEK T where T.SZALLITOLEVEL_ID = S.SZALLITOLEVEL_ID
                and T.RAKTAR_ID = :IN_RAKTAR_ID) into :D;
  if (D is not null) then
  begin
    OUT_CODE = 4;
    OUT_DATUM = D;
  end
  suspend;
end^

create or alter procedure SP_LELTAR_LEZARATLAN (IN_CEG_ID integer, IN_RAKTAR_ID integer)
returns (OUT_CODE integer)
as
begin
  OUT_CODE = 0;
  if (exists (select 1 from SZAMLAK S where S.CEG_ID = :IN_CEG_ID and S.SZAMLACSOPORT_ID = 1 and S.IRANY = -1
              and S.LEZARVA = 0 and exists (select 1 from SZAMLATETELEK T where T.SZAMLA_ID = S.SZAMLA_ID
                                            and T.SAJAT = 1 and T.RAKTAR_ID = :IN_RAKTAR_ID))) then
    OUT_CODE = 2;
  if (exists (select 1 from SZALLITOLEVELEK where CEG_ID = :IN_CEG_ID and BIZONYLATTIPUS_ID <> 12 and TOROLT = 0
              and LEZARVA = 0 and RAKTAR_ID = :IN_RAKTAR_ID)) then
    OUT_CODE = 3;
  if (exists (select 1 from SZALLITOLEVELEK S where S.CEG_ID = :IN_CEG_ID and S.BIZONYLATTIPUS_ID <> 12
              and S.TOROLT = 0 and S.LEZARVA = 0
              and exists (select 1 from SZALLITOTETELEK T where T.SZALLITOLEVEL_ID = S.SZALLITOLEVEL_ID
                          and T.RAKTAR_ID = :IN_RAKTAR_ID))) then
    OUT_CODE = 5;
  suspend;
end^

create or alter procedure SP_NEWLELTAR (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_NULLKESZLET smallint,
  IN_DATUM date, IN_NEEDNULLAKESZLET smallint)
returns (OUT_LELTAR_ID integer)
as
declare variable KOD integer;
declare variable D date;
begin
  /* The warehouse row is held until the opening commits: a second opening of the same
     warehouse waits here and then finds this count among the later or open ones; so does
     a closing that moves the warehouse's stock (it locks the row too), in either order. */
  if (not exists(select 1 from RAKTARAK where RAKTAR_ID = :IN_RAKTAR_ID)) then
    exception EXP_ORVENA_EXCEPTION 'A raktár nem található!';
  execute procedure SP_RAKTAR_ZAROL(:IN_RAKTAR_ID);
  if (exists (select 1 from LELTARAK where RAKTAR_ID = :IN_RAKTAR_ID and LEZARVA = 0)) then
    exception EXP_ORVENA_EXCEPTION 'Nem lehet leltárat nyitni, mert a raktárnak már van lezáratlan leltára!';
  select OUT_CODE, OUT_DATUM from SP_LELTAR_KESOBBI(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM) into :KOD, :D;
  if (KOD <> 0) then
    exception EXP_ORVENA_EXCEPTION 'Nem lehet leltárat nyitni, mert már van a rendszerben ehhez a raktárhoz kapcsolt nagyobb dátumú bizonylat!';
  select OUT_CODE from SP_LELTAR_LEZARATLAN(:IN_CEG_ID, :IN_RAKTAR_ID) into :KOD;
  if (KOD <> 0) then
    exception EXP_ORVENA_EXCEPTION 'Nem lehet leltárat nyitni, mert még van a rendszerben ehhez a raktárhoz kapcsolt lezáratlan bizonylat!';

  OUT_LELTAR_ID = next value for GEN_LELTAR_ID;
  insert into LELTARAK (LELTAR_ID, CEG_ID, DATUM, RAKTAR_ID, LEZARVA)
  values (:OUT_LELTAR_ID, :IN_CEG_ID, :IN_DATUM, :IN_RAKTAR_ID, 0);
  insert into LELTARTETELEK (LELTARTETEL_ID, LELTAR_ID, TERMEK_ID, KESZLET, LELTARKESZLET, MEEGYS_ID, ELSZAMOLOAR)
  select next value for GEN_LELTARTETEL_ID, :OUT_LELTAR_ID, P.TERMEK_ID, coalesce(K.SZABAD, 0),
         iif(:IN_NULLKESZLET = 1, 0, coalesce(K.SZABAD, 0)), P.MEEGYS1_ID, coalesce(P.ELSZAR, 0)
  from TERMEKEK P left join KESZLETEK K on K.TERMEK_ID = P.TERMEK_ID and K.RAKTAR_ID = :IN_RAKTAR_ID
  where P.CEG_ID = :IN_CEG_ID and P.SZOLGALTATAS = 0 and P.TOROLT = 0
    and (:IN_NEEDNULLAKESZLET = 1 or coalesce(K.SZABAD, 0) <> 0);
  suspend;
end^

create or alter procedure SP_CLOSELELTAR (IN_LELTAR_ID integer)
as
declare variable T integer;
declare variable LOCKED smallint;
declare variable TRIES integer;
declare variable CEG integer;
declare variable RAKTAR integer;
declare variable LEZARVA smallint;
declare variable DATUM date;
begin
  update LELTARAK set LELTAR_ID = LELTAR_ID where LELTAR_ID = :IN_LELTAR_ID;
  select CEG_ID, RAKTAR_ID, LEZARVA, cast(DATUM as date) from LELTARAK where LELTAR_ID = :IN_LELTAR_ID
  into :CEG, :RAKTAR, :LEZARVA, :DATUM;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A leltár nem található!';
  if (LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'A leltár már le van zárva!';
  update LELTARAK set LEZARVA = 1 where LELTAR_ID = :IN_LELTAR_ID;
  /* A line change still in flight is waited for, and settled as committed; a change that
     comes later waits for this closing and then meets the closed count. */
  LOCKED = 0;
  TRIES = 0;
  while (LOCKED = 0) do
  begin
    for select LELTARTETEL_ID from LELTARTETELEK where LELTAR_ID = :IN_LELTAR_ID with lock into :T do
      T = T;
    LOCKED = 1;
    when gdscode deadlock, gdscode update_conflict do
    begin
      TRIES = TRIES + 1;
      if (TRIES >= 1000) then
        exception EXP_ORVENA_EXCEPTION 'A leltár tételei foglaltak, a leltár most nem zárható le!';
    end
  end
  execute procedure SP_RAKTAR_ZAROL(:RAKTAR);
  /* The free stock becomes the counted stock: the difference to the stock now. */
  insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, LELTARTETEL_ID)
  select :CEG, L.TERMEK_ID, :RAKTAR, L.LELTARKESZLET - coalesce(K.SZABAD, 0), coalesce(L.ELSZAMOLOAR, 0), :DATUM,
         L.LELTARTETEL_ID
  from LELTARTETELEK L left join KESZLETEK K on K.TERMEK_ID = L.TERMEK_ID and K.RAKTAR_ID = :RAKTAR
  where L.LELTAR_ID = :IN_LELTAR_ID and L.LELTARKESZLET <> coalesce(K.SZABAD, 0);
end^

create or alter trigger KESZLETMOZGASOK_BI_LELTAR for KESZLETMOZGASOK
active before insert position 1
as
declare variable NEV varchar(48);
begin
  if (new.LELTARTETEL_ID is null and exists (select 1 from LELTARAK where RAKTAR_ID = new.RAKTAR_ID and LEZARVA = 0)) then
  begin
    select MEGNEVEZES from RAKTARAK where RAKTAR_ID = new.RAKTAR_ID into :NEV;
    exception EXP_ORVENA_EXCEPTION 'A raktárban (' || coalesce(:NEV, '') || ') leltár van folyamatban, a bizonylat a leltár lezárásáig nem rögzíthető!';
  end
end^

/* A closed count's lines are what its settlement booked: they no longer change, whatever
   a workstation that opened them before the closing still posts. */
create or alter trigger LELTARTETELEK_BIUD_LEZARVA for LELTARTETELEK
active before insert or update or delete position 0
as
declare variable L smallint;
begin
  select LEZARVA from LELTARAK where LELTAR_ID = iif(deleting, old.LELTAR_ID, new.LELTAR_ID) into :L;
  if (L = 1) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt leltár tétele nem módosítható!';
end^

/* An open count is removed with its lines; a closed one stays. */
create or alter trigger LELTARAK_BD for LELTARAK
active before delete position 0
as
begin
  if (old.LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'Lezárt leltár nem törölhető!';
end^

set term ; ^
