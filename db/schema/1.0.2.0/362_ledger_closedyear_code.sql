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

/* A group, event group or line whose entry is no longer there is going with its entry's
   delete, which the entry's trigger has judged. */
create or alter trigger TR_LEZARTEV_KTCS for KONYVELESTETELCSOPORTOK
active before insert or update or delete position 5
as
  declare variable EV integer;
begin
  if (not deleting) then
  begin
    EV = null;
    select UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = new.KONYVELES_ID into :EV;
    execute procedure SP_FK_LEZARTEV_CHECK(:EV);
  end
  if (not inserting) then
  begin
    EV = null;
    select UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = old.KONYVELES_ID into :EV;
    execute procedure SP_FK_LEZARTEV_CHECK(:EV);
  end
end^

create or alter trigger TR_LEZARTEV_KTGCS for KTETELGAZDESEMCSOPORTOK
active before insert or update or delete position 5
as
  declare variable EV integer;
begin
  if (not deleting) then
  begin
    EV = null;
    select K.UZLETIEV_ID from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    where C.KONYVELESTETELCSOPORT_ID = new.KONYVELESTETELCSOPORT_ID into :EV;
    execute procedure SP_FK_LEZARTEV_CHECK(:EV);
  end
  if (not inserting) then
  begin
    EV = null;
    select K.UZLETIEV_ID from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    where C.KONYVELESTETELCSOPORT_ID = old.KONYVELESTETELCSOPORT_ID into :EV;
    execute procedure SP_FK_LEZARTEV_CHECK(:EV);
  end
end^

create or alter trigger TR_LEZARTEV_KONYVELESTETELEK for KONYVELESTETELEK
active before insert or update or delete position 5
as
  declare variable EV integer;
begin
  if (not deleting) then
  begin
    EV = null;
    select K.UZLETIEV_ID from KTETELGAZDESEMCSOPORTOK G
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    where G.KTETELGAZDESEMCSOPORT_ID = new.KTETELGAZDESEMCSOPORT_ID into :EV;
    execute procedure SP_FK_LEZARTEV_CHECK(:EV);
  end
  if (not inserting) then
  begin
    EV = null;
    select K.UZLETIEV_ID from KTETELGAZDESEMCSOPORTOK G
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    where G.KTETELGAZDESEMCSOPORT_ID = old.KTETELGAZDESEMCSOPORT_ID into :EV;
    execute procedure SP_FK_LEZARTEV_CHECK(:EV);
  end
end^

set term ; ^
