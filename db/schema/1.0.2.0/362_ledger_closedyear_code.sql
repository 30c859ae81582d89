/* A closed business year (UZLETIEVEK.LEZARVA 1) is closed on every path: no entry of it,
   final or pre-recorded, is inserted, changed or deleted, nor any of its item groups,
   economic-event groups or lines, whichever window, procedure or posting writes them.
   The refusal names the year. The exceptions:
   - the entries of a closing run (named by FK_ZARAS), which deleting the run marks
     deleted while the year is still closed;
   - the delete of a whole pre-recorded entry (a pre-recording is not in the books; its
     groups and lines go with it).
   Triggers of their own (position 5, before the change), so that other upkeep of these
   tables stays apart. */

set term ^ ;

/* SP_FK_LEZARTEV_CHECK: refuses with the year's name when business year IN_UZLETIEV_ID
   is closed. */
create or alter procedure SP_FK_LEZARTEV_CHECK (IN_UZLETIEV_ID integer)
as
  declare variable NEV varchar(40);
  declare variable L smallint;
begin
  select MEGNEVEZES, LEZARVA from UZLETIEVEK where UZLETIEV_ID = :IN_UZLETIEV_ID into :NEV, :L;
  if (L = 1) then
    exception EXP_ORVENA_EXCEPTION 'A(z) ' || trim(NEV) || ' üzleti év le van zárva, a könyvelései nem módosíthatók!';
end^

create or alter trigger TR_LEZARTEV_KONYVELESEK for KONYVELESEK
active before insert or update or delete position 5
as
begin
  if (deleting and old.ELOROGZITES = 1) then
    exit;
  if (not inserting) then
    if (exists(select 1 from FK_ZARAS Z where Z.KONYV_OSSZEVEZETES_ID = old.KONYVELES_ID
               or Z.KONYV_EREDMENY_SZAMLAK_ID = old.KONYVELES_ID or Z.KONYV_ADOZOTT_EREDMENY_ID = old.KONYVELES_ID
               or Z.KONYV_ZARAS_ID = old.KONYVELES_ID or Z.KONYV_NYITAS_ID = old.KONYVELES_ID)) then
      exit;
  if (not deleting) then
    execute procedure SP_FK_LEZARTEV_CHECK(new.UZLETIEV_ID);
  if (not inserting) then
    if (deleting or new.UZLETIEV_ID is distinct from old.UZLETIEV_ID) then
      execute procedure SP_FK_LEZARTEV_CHECK(old.UZLETIEV_ID);
end^

/* The same for the entry that an item group, an economic-event group or a line belongs to.
   A row whose entry is no longer there is going with its entry's delete, which the
   entry's trigger has judged. */
create or alter procedure SP_FK_LEZARTEV_KONYVELES (IN_KONYVELES_ID integer)
as
  declare variable EV integer;
begin
  select UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = :IN_KONYVELES_ID into :EV;
  execute procedure SP_FK_LEZARTEV_CHECK(:EV);
end^

/* The year of a group's or a line's entry in one read (every line written asks). */
create or alter procedure SP_FK_LEZARTEV_KTCS (IN_KTCS_ID integer)
as
  declare variable EV integer;
begin
  select K.UZLETIEV_ID from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  where C.KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID into :EV;
  execute procedure SP_FK_LEZARTEV_CHECK(:EV);
end^

create or alter procedure SP_FK_LEZARTEV_KTGCS (IN_KTGCS_ID integer)
as
  declare variable EV integer;
begin
  select K.UZLETIEV_ID from KTETELGAZDESEMCSOPORTOK G
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  where G.KTETELGAZDESEMCSOPORT_ID = :IN_KTGCS_ID into :EV;
  execute procedure SP_FK_LEZARTEV_CHECK(:EV);
end^

create or alter trigger TR_LEZARTEV_KTCS for KONYVELESTETELCSOPORTOK
active before insert or update or delete position 5
as
begin
  if (not deleting) then
    execute procedure SP_FK_LEZARTEV_KONYVELES(new.KONYVELES_ID);
  if (not inserting) then
    execute procedure SP_FK_LEZARTEV_KONYVELES(old.KONYVELES_ID);
end^

create or alter trigger TR_LEZARTEV_KTGCS for KTETELGAZDESEMCSOPORTOK
active before insert or update or delete position 5
as
begin
  if (not deleting) then
    execute procedure SP_FK_LEZARTEV_KTCS(new.KONYVELESTETELCSOPORT_ID);
  if (not inserting) then
    execute procedure SP_FK_LEZARTEV_KTCS(old.KONYVELESTETELCSOPORT_ID);
end^

create or alter trigger TR_LEZARTEV_KONYVELESTETELEK for KONYVELESTETELEK
active before insert or update or delete position 5
as
begin
  if (not deleting) then
    execute procedure SP_FK_LEZARTEV_KTGCS(new.KTETELGAZDESEMCSOPORT_ID);
  if (not inserting) then
    execute procedure SP_FK_LEZARTEV_KTGCS(old.KTETELGAZDESEMCSOPORT_ID);
end^

set term ; ^
