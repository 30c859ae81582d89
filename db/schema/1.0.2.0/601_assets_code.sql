/* Fixed assets: the asset view, the development-reserve rules and the procedures of the
   depreciation history.

   The history is append-only. An operation (BEFESZK_ECS_MUVELET) never edits an item: it
   retires the items it supersedes by setting their INAKTIVALO_MUVELET_ID to its own id
   and inserts their new versions under itself. The valid history of an asset and law is
   the items with no INAKTIVALO_MUVELET_ID whose operation has that law. */

set term ^ ;

/* VW_BEFESZK_ESZKOZ: every asset with its type and unit names, the texts of its
   collection codes, the acquisition and book currency codes with their ledger decimals
   (SP_FOKONYVTIZEDES), the book value KONYV_ERTEK = acquisition value x rate and the
   investment value BERUHAZAS_ERTEK = the sum of the investments' book values, each
   rounded to the book currency's decimals, halves away from zero, as the asset module
   rounds them; and the activation's debit account and planned depreciation's credit
   account of the asset's latest business year. */
create or alter view VW_BEFESZK_ESZKOZ as
select E.*,
       T.MEGNEVEZES as TIPUS_MEGNEVEZES,
       M.MEGNEVEZES as MEEGYSEG_MEGNEVEZES,
       GM.MEGNEVEZES as MUNKASZAM_MEGNEVEZES,
       GH.MEGNEVEZES as KOLTSEGHELY_MEGNEVEZES,
       GV.MEGNEVEZES as KOLTSEGVISELO_MEGNEVEZES,
       BP.DEVIZANEM as BESZERZ_DEVIZANEM,
       (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BESZERZES_PENZNEM_ID)) as BESZERZ_TIZEDES,
       KP.DEVIZANEM as BASE_DEVIZANEM,
       (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID)) as BASE_TIZEDES,
       round(E.BESZERZES_ERTEK * E.BESZERZES_ARFOLYAM,
             (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID))) as KONYV_ERTEK,
       coalesce((select sum(round(B.ERTEK * B.ARFOLYAM,
                                  (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID))))
                 from BEFESZK_BERUHAZAS B where B.BEFESZK_ESZKOZ_ID = E.ID), 0) as BERUHAZAS_ERTEK,
       (select first 1 F.FKSZ_TART from BEFESZK_FKSZ F
        where F.BEFESZK_ESZKOZ_ID = E.ID and F.BEFESZK_TRANZAKCIO_ID = 1 order by F.UZLETI_EV_ID desc) as FKSZ_TART_AKTIV,
       (select first 1 F.FKSZ_KOV from BEFESZK_FKSZ F
        where F.BEFESZK_ESZKOZ_ID = E.ID and F.BEFESZK_TRANZAKCIO_ID = 3 order by F.UZLETI_EV_ID desc) as FKSZ_KOV_TSZ
from BEFESZK_ESZKOZ E
left join KOD_ERTEK T on T.KOD_TIPUS_ID = 4 and T.ERTEK = E.TIPUS
left join MEEGYSEGEK M on M.MEEGYSEG_ID = E.MEEGYSEG_ID
left join GYUJTOKODOK GM on GM.GYUJTOKOD_ID = E.GYKOD_MUNKASZAM_ID
left join GYUJTOKODOK GH on GH.GYUJTOKOD_ID = E.GYKOD_KOLTSEGHELY_ID
left join GYUJTOKODOK GV on GV.GYUJTOKOD_ID = E.GYKOD_KOLTSEGVISELO_ID
left join PENZNEMEK BP on BP.PENZNEM_ID = E.BESZERZES_PENZNEM_ID
left join PENZNEMEK KP on KP.PENZNEM_ID = E.BASE_PENZNEM_ID^

/* SP_GET_FEJLTART_FELHASZ_OSSZEG: the amount used of a development reserve, the sum of
   FEJL_TART_ERTEK of every parameter row that names it. Inactivated assets count too:
   their depreciation parameters stay, and so does the part of the reserve they took.
   IN_EXCEPT_PARAM_ID (may be null) leaves one parameter row out, so that a row being
   changed is not counted twice. */
create or alter procedure SP_GET_FEJLTART_FELHASZ_OSSZEG (IN_FEJL_TART_ID integer, IN_EXCEPT_PARAM_ID integer)
returns (O_FELHASZNALT decimal(18,4))
as
begin
  select coalesce(sum(P.FEJL_TART_ERTEK), 0) from BEFESZK_ECS_TERV_PARAM P
  where P.FEJL_TART_ID = :IN_FEJL_TART_ID and (:IN_EXCEPT_PARAM_ID is null or P.ID <> :IN_EXCEPT_PARAM_ID)
  into :O_FELHASZNALT;
  suspend;
end^

/* The use of a development reserve never exceeds its limit: a parameter row that would
   take more than the reserve has left is refused, whatever path writes it. */
create or alter trigger BEFESZK_ECS_TERV_PARAM_BIU for BEFESZK_ECS_TERV_PARAM
active before insert or update position 0
as
declare variable KERET decimal(18,4);
declare variable FELHASZ decimal(18,4);
begin
  if (new.ID is null) then
    new.ID = next value for GEN_BEFESZK_ECS_TERV_PARAM;
  if (new.FEJL_TART_ID is not null and coalesce(new.FEJL_TART_ERTEK, 0) > 0) then
  begin
    select KERET_OSSZEG from BEFESZK_FEJL_TART where ID = new.FEJL_TART_ID into :KERET;
    select O_FELHASZNALT from SP_GET_FEJLTART_FELHASZ_OSSZEG(new.FEJL_TART_ID, new.ID) into :FELHASZ;
    if (FELHASZ + new.FEJL_TART_ERTEK > KERET) then
      exception EXP_ORVENA_EXCEPTION 'A fejlesztési tartalék felhasznált összege nem haladhatja meg a keretösszeget! '
        || 'Felhasználható: ' || cast(KERET - FELHASZ as decimal(18,2));
  end
end^

/* An inactivated asset keeps its depreciation parameters, marked inactive (INAKTIV), and
   with them the part of a development reserve they took; whatever path inactivates the
   asset (or takes the inactivation back), the mark follows TOROLT. */
create or alter trigger BEFESZK_ESZKOZ_AU_INAKTIV for BEFESZK_ESZKOZ
active after update position 0
as
begin
  if (coalesce(new.TOROLT, 0) is distinct from coalesce(old.TOROLT, 0)) then
    update BEFESZK_ECS_TERV_PARAM set INAKTIV = iif(coalesce(new.TOROLT, 0) = 0, 0, 1)
    where BEFESZK_ESZKOZ_ID = new.ID;
end^

/* A reserve below what its assets already use cannot be saved either: the limit may be
   lowered to the used amount, not under it. */
create or alter trigger BEFESZK_FEJL_TART_BU for BEFESZK_FEJL_TART
active before update position 0
as
declare variable FELHASZ decimal(18,4);
begin
  if (new.KERET_OSSZEG < old.KERET_OSSZEG) then
  begin
    select O_FELHASZNALT from SP_GET_FEJLTART_FELHASZ_OSSZEG(new.ID, null) into :FELHASZ;
    if (new.KERET_OSSZEG < FELHASZ) then
      exception EXP_ORVENA_EXCEPTION 'A fejlesztési tartalék keretösszege nem lehet kisebb a felhasznált összegnél ('
        || cast(FELHASZ as decimal(18,2)) || ').';
  end
end^

/* SP_BEFESZK_ECS_TERV_COPY: turns the saved plans of an asset into its history. Under
   each law that has plan rows, the valid items of earlier plan operations (TERV = 1) are
   retired and one new plan operation (kind 3, TERV = 1) gets an item per plan row in date
   order: the row's kind, direction -1, the planned amount as depreciation change, the
   cumulative gross value of the law's activation, the running cumulative depreciation.
   A carried-over row (kind 2) was accounted before the asset came into the system: its
   item is marked carried over (KONYVELVE 1) and is never posted. */
create or alter procedure SP_BEFESZK_ECS_TERV_COPY (IN_BEFESZK_ESZKOZ_ID integer)
as
declare variable TV smallint;
declare variable MUVELET integer;
declare variable PENZNEM integer;
declare variable BRUTTO decimal(18,4);
declare variable HALM decimal(18,4);
declare variable TR integer;
declare variable DATUM date;
declare variable KEZDET date;
declare variable OSSZEG decimal(18,4);
begin
  select BASE_PENZNEM_ID from BEFESZK_ESZKOZ where ID = :IN_BEFESZK_ESZKOZ_ID into :PENZNEM;
  TV = 0;
  while (TV <= 1) do
  begin
    if (exists(select 1 from BEFESZK_ECS_TERV where BEFESZK_ESZKOZ_ID = :IN_BEFESZK_ESZKOZ_ID and TORVENY = :TV)) then
    begin
      MUVELET = next value for GEN_BEFESZK_ECS_MUVELET;
      insert into BEFESZK_ECS_MUVELET (ID, BEFESZK_ESZKOZ_ID, BEFESZK_TRANZAKCIO_ID, TORVENY, BASE_PENZNEM_ID, TERV)
      values (:MUVELET, :IN_BEFESZK_ESZKOZ_ID, 3, :TV, :PENZNEM, 1);
      update BEFESZK_ECS_TETEL T set T.INAKTIVALO_MUVELET_ID = :MUVELET
      where T.INAKTIVALO_MUVELET_ID is null
        and T.BEFESZK_ECS_MUVELET_ID in (select M.ID from BEFESZK_ECS_MUVELET M
                                         where M.BEFESZK_ESZKOZ_ID = :IN_BEFESZK_ESZKOZ_ID and M.TORVENY = :TV
                                           and M.TERV = 1 and M.ID <> :MUVELET);
      BRUTTO = 0;
      select first 1 T.BRUTTO_OSSZEG_HALM from BEFESZK_ECS_TETEL T
        join BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID
      where M.BEFESZK_ESZKOZ_ID = :IN_BEFESZK_ESZKOZ_ID and M.TORVENY = :TV and T.BEFESZK_TRANZAKCIO_ID = 1
        and T.INAKTIVALO_MUVELET_ID is null
      order by T.DATUM desc, T.ID desc
      into :BRUTTO;
      BRUTTO = coalesce(BRUTTO, 0);
      HALM = 0;
      for select BEFESZK_TRANZAKCIO_ID, DATUM, IDOSZAK_KEZDET, coalesce(OSSZEG, 0) from BEFESZK_ECS_TERV
          where BEFESZK_ESZKOZ_ID = :IN_BEFESZK_ESZKOZ_ID and TORVENY = :TV
          order by DATUM, ID
          into :TR, :DATUM, :KEZDET, :OSSZEG
      do
      begin
        HALM = HALM + OSSZEG;
        insert into BEFESZK_ECS_TETEL (ID, BEFESZK_ECS_MUVELET_ID, DATUM, BEFESZK_TRANZAKCIO_ID, IDOSZAK_KEZDET,
                                       MOZGAS_IRANY, BRUTTO_OSSZEG_VALT, BRUTTO_OSSZEG_HALM, ECS_OSSZEG_VALT,
                                       ECS_OSSZEG_HALM, KONYVELVE, EXPLICIT_TETEL)
        values (next value for GEN_BEFESZK_ECS_TETEL, :MUVELET, :DATUM, :TR, :KEZDET, -1, 0, :BRUTTO, :OSSZEG, :HALM,
                iif(:TR = 2, 1, 0), iif(:TR = 2, 1, 0));
      end
    end
    TV = TV + 1;
  end
end^

/* SP_BEFESZK_ECS_MUVELET_INFO: the asset's last value-changing operation (the newest one
   that is neither an activation nor made from a plan) with the id of its version under
   each law (the operation and its pair), its kind name, creation time and comment.
   Every output is null when the asset has none. */
create or alter procedure SP_BEFESZK_ECS_MUVELET_INFO (IN_BEFESZK_ESZKOZ_ID integer)
returns (O_MUVELET_TARSASAGI_ID integer, O_MUVELET_SZAMVITELI_ID integer, O_TRANZAKCIO_MEGNEV varchar(40),
         O_LETREHOZVA timestamp, O_MEGJEGYZES varchar(5000))
as
declare variable ID integer;
declare variable PAR integer;
declare variable TV smallint;
begin
  select first 1 M.ID, M.MUVELET_PAR_ID, M.TORVENY, T.MEGNEVEZES, M.LETREHOZVA, M.MEGJEGYZES
  from BEFESZK_ECS_MUVELET M join BEFESZK_TRANZAKCIO T on T.ID = M.BEFESZK_TRANZAKCIO_ID
  where M.BEFESZK_ESZKOZ_ID = :IN_BEFESZK_ESZKOZ_ID and M.TERV = 0 and M.BEFESZK_TRANZAKCIO_ID <> 1
  order by M.ID desc
  into :ID, :PAR, :TV, :O_TRANZAKCIO_MEGNEV, :O_LETREHOZVA, :O_MEGJEGYZES;
  if (ID is not null) then
  begin
    if (TV = 0) then
    begin
      O_MUVELET_TARSASAGI_ID = ID;
      O_MUVELET_SZAMVITELI_ID = PAR;
    end
    else
    begin
      O_MUVELET_SZAMVITELI_ID = ID;
      O_MUVELET_TARSASAGI_ID = PAR;
    end
  end
  suspend;
end^

/* SP_BEFESZK_ECS_MUVELET_VISSZA: undoes one operation. Refused when the operation is not
   the newest of its asset and law (a later one builds on it), when any of its items is
   posted to the ledger (the entries would lose their source), and for activations and
   plan operations, which the asset editor owns. Otherwise the items it retired become
   valid again, its own items are deleted, its pair forgets it and the row goes. */
create or alter procedure SP_BEFESZK_ECS_MUVELET_VISSZA (IN_MUVELET_ID integer)
as
declare variable ESZKOZ integer;
declare variable TV smallint;
declare variable TR integer;
declare variable TERV smallint;
begin
  select BEFESZK_ESZKOZ_ID, TORVENY, BEFESZK_TRANZAKCIO_ID, TERV from BEFESZK_ECS_MUVELET where ID = :IN_MUVELET_ID
  into :ESZKOZ, :TV, :TR, :TERV;
  if (ESZKOZ is null) then
    exception EXP_ORVENA_EXCEPTION 'A visszavonandó művelet nem található.';
  if (TR = 1 or TERV = 1) then
    exception EXP_ORVENA_EXCEPTION 'Az aktiválás és a terv szerinti műveletek nem vonhatók vissza.';
  if (exists(select 1 from BEFESZK_ECS_MUVELET
             where BEFESZK_ESZKOZ_ID = :ESZKOZ and TORVENY = :TV and ID > :IN_MUVELET_ID)) then
    exception EXP_ORVENA_EXCEPTION 'Csak az eszköz utolsó művelete vonható vissza.';
  if (exists(select 1 from BEFESZK_ECS_TETEL where BEFESZK_ECS_MUVELET_ID = :IN_MUVELET_ID and KONYVELVE = 2)) then
    exception EXP_ORVENA_EXCEPTION 'A művelet nem vonható vissza, mert tételei már le vannak könyvelve a főkönyvben. '
      || 'Előbb a könyvelést kell törölni.';
  update BEFESZK_ECS_TETEL set INAKTIVALO_MUVELET_ID = null where INAKTIVALO_MUVELET_ID = :IN_MUVELET_ID;
  delete from BEFESZK_ECS_TETEL where BEFESZK_ECS_MUVELET_ID = :IN_MUVELET_ID;
  update BEFESZK_ECS_MUVELET set MUVELET_PAR_ID = null where MUVELET_PAR_ID = :IN_MUVELET_ID;
  delete from BEFESZK_ECS_MUVELET where ID = :IN_MUVELET_ID;
end^

/* SP_BEFESZK_ESZKOZ_FKSZ_UPDATE: the asset's account rows of a business year become a
   copy of its group's rows of that year. */
create or alter procedure SP_BEFESZK_ESZKOZ_FKSZ_UPDATE (IN_ESZKOZ_ID integer, IN_UZLETIEV_ID integer,
  IN_CSOPORT_ID integer)
as
begin
  delete from BEFESZK_FKSZ where BEFESZK_ESZKOZ_ID = :IN_ESZKOZ_ID and UZLETI_EV_ID = :IN_UZLETIEV_ID;
  insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV)
  select next value for GEN_BEFESZK_FKSZ, F.BEFESZK_TRANZAKCIO_ID, F.UZLETI_EV_ID, :IN_ESZKOZ_ID, F.FKSZ_TART, F.FKSZ_KOV
  from BEFESZK_FKSZ F
  where F.BEFESZK_CSOPORT_ID = :IN_CSOPORT_ID and F.UZLETI_EV_ID = :IN_UZLETIEV_ID;
end^

/* SP_BEFESZK_ESZKOZ_FKSZ_COPY: the asset's account rows of one business year copied to
   another, replacing what the target year had. */
create or alter procedure SP_BEFESZK_ESZKOZ_FKSZ_COPY (IN_SOURCE_UZLETI_EV_ID integer, IN_TARGET_UZLETI_EV_ID integer,
  IN_ESZKOZ_ID integer)
as
begin
  delete from BEFESZK_FKSZ where BEFESZK_ESZKOZ_ID = :IN_ESZKOZ_ID and UZLETI_EV_ID = :IN_TARGET_UZLETI_EV_ID;
  insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV)
  select next value for GEN_BEFESZK_FKSZ, F.BEFESZK_TRANZAKCIO_ID, :IN_TARGET_UZLETI_EV_ID, :IN_ESZKOZ_ID,
         F.FKSZ_TART, F.FKSZ_KOV
  from BEFESZK_FKSZ F
  where F.BEFESZK_ESZKOZ_ID = :IN_ESZKOZ_ID and F.UZLETI_EV_ID = :IN_SOURCE_UZLETI_EV_ID;
end^

set term ; ^
