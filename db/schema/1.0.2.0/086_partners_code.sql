/* Partner code: version rows, the automatic partner code, the joined phones, the
   removal of public-space types entered more than once and the merge of two partners. */
set term ^ ;

/* A partner entered without a code gets the firm's highest numeric code + 1, at least
   1001 (the dialog leaves the code empty only when the firm numbers partners itself). */
create trigger TRG_PARTNEREK_KOD for PARTNEREK active before insert position 10
as
  declare variable MAXKOD bigint;
begin
  if (new.PARTNER_ID is null) then
    new.PARTNER_ID = next value for GEN_PARTNER_ID;
  if (new.PARTNERKOD is null or trim(new.PARTNERKOD) = '') then
  begin
    select max(cast(PARTNERKOD as bigint)) from PARTNEREK
      where CEG_ID = new.CEG_ID and PARTNERKOD similar to '[0-9]{1,18}'
      into :MAXKOD;
    new.PARTNERKOD = cast(maxvalue(coalesce(:MAXKOD, 0) + 1, 1001) as varchar(20));
  end
end^

/* A new version row whenever the partner data a document keeps changes. */
create trigger TRG_PARTNEREK_VALTOZAT for PARTNEREK active after insert or update position 10
as
begin
  if (inserting or new.NEV is distinct from old.NEV or new.NEV2 is distinct from old.NEV2
      or new.ADOSZAM is distinct from old.ADOSZAM or new.EUADOSZAM is distinct from old.EUADOSZAM
      or new.CSOPADOSZAM is distinct from old.CSOPADOSZAM
      or new.ADOSZAM_IDEGEN is distinct from old.ADOSZAM_IDEGEN
      or new.ADOAZONOSITO is distinct from old.ADOAZONOSITO or new.JELLEG is distinct from old.JELLEG) then
    insert into PARTNERVALTOZATOK (PARTNERVALTOZAT_ID, PARTNER_ID, NEV, NEV2, ADOSZAM, EUADOSZAM, CSOPADOSZAM,
                                   ADOSZAM_IDEGEN, ADOAZONOSITO, JELLEG)
    values (next value for GEN_PARTNERVALTOZAT_ID, new.PARTNER_ID, new.NEV, new.NEV2, new.ADOSZAM, new.EUADOSZAM,
            new.CSOPADOSZAM, new.ADOSZAM_IDEGEN, new.ADOAZONOSITO, new.JELLEG);
end^

create trigger TRG_PCIMEK_VALTOZAT for PCIMEK active after insert or update position 10
as
begin
  if (inserting or new.ORSZAG_ID is distinct from old.ORSZAG_ID or new.IRSZAM is distinct from old.IRSZAM
      or new.HELYSEG is distinct from old.HELYSEG or new.UTCA is distinct from old.UTCA
      or new.KOZTERJELLEG_ID is distinct from old.KOZTERJELLEG_ID or new.HAZSZAM is distinct from old.HAZSZAM
      or new.EPULET is distinct from old.EPULET or new.LEPCSOHAZ is distinct from old.LEPCSOHAZ
      or new.EMELET is distinct from old.EMELET or new.AJTO is distinct from old.AJTO
      or new.MEGNEVEZES is distinct from old.MEGNEVEZES) then
    insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID,
                                HAZSZAM, EPULET, LEPCSOHAZ, EMELET, AJTO, MEGNEVEZES)
    values (next value for GEN_PCIMVALTOZAT_ID, new.PCIM_ID, new.ORSZAG_ID, new.IRSZAM, new.HELYSEG, new.UTCA,
            new.KOZTERJELLEG_ID, new.HAZSZAM, new.EPULET, new.LEPCSOHAZ, new.EMELET, new.AJTO, new.MEGNEVEZES);
end^

/* The three phones joined by ", ", empty ones left out; null when all are empty. */
create procedure SP_CONCAT_TELEFON (
  TEL1 varchar(50), TEL2 varchar(50), TEL3 varchar(50))
returns (TELEFON varchar(160))
as
begin
  TELEFON = null;
  if (trim(coalesce(TEL1, '')) <> '') then TELEFON = trim(TEL1);
  if (trim(coalesce(TEL2, '')) <> '') then
    TELEFON = iif(TELEFON is null, '', TELEFON || ', ') || trim(TEL2);
  if (trim(coalesce(TEL3, '')) <> '') then
    TELEFON = iif(TELEFON is null, '', TELEFON || ', ') || trim(TEL3);
  suspend;
end^

/* Repoints AFIELD of ATABLE from AOLD to ANEW when that column exists in this database
   (some referencing tables come with later subsystems). Only names found in the system
   tables are spliced, quoted; the values are parameters. Returns the rows changed. */
create procedure SP_REPOINT_COLUMN (
  ATABLE varchar(63), AFIELD varchar(63), AOLD integer, ANEW integer)
returns (CHANGED integer)
as
  declare variable T varchar(63);
  declare variable F varchar(63);
begin
  CHANGED = 0;
  T = null;
  select first 1 trim(RF.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME) from RDB$RELATION_FIELDS RF
    where RF.RDB$RELATION_NAME = upper(:ATABLE) and RF.RDB$FIELD_NAME = upper(:AFIELD)
    into :T, :F;
  if (T is not null) then
  begin
    execute statement ('update "' || T || '" set "' || F || '" = :NEWID where "' || F || '" = :OLDID')
      (NEWID := ANEW, OLDID := AOLD);
    CHANGED = row_count;
  end
  suspend;
end^

/* Public-space types entered more than once (the same name, ignoring case and outer
   blanks) are folded into the one with the smallest key: every column of the database
   named KOZTERJELLEG_ID or ending in _KOZTERJELLEG_ID is repointed, then the others are
   deleted. Returns the number of types removed. */
create procedure SP_NORMALIZE_KOZTERJELLEG
returns (TOROLVE integer)
as
  declare variable NEV varchar(20);
  declare variable KEEP_ID integer;
  declare variable DUP_ID integer;
  declare variable T varchar(63);
  declare variable F varchar(63);
  declare variable N integer;
begin
  TOROLVE = 0;
  for select upper(trim(MEGNEVEZES)), min(KOZTERJELLEG_ID) from KOZTERJELLEGEK
      group by upper(trim(MEGNEVEZES)) having count(*) > 1
      into :NEV, :KEEP_ID do
  begin
    for select KOZTERJELLEG_ID from KOZTERJELLEGEK
        where upper(trim(MEGNEVEZES)) = :NEV and KOZTERJELLEG_ID <> :KEEP_ID
        into :DUP_ID do
    begin
      for select trim(RF.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME)
          from RDB$RELATION_FIELDS RF join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
          where coalesce(R.RDB$SYSTEM_FLAG, 0) = 0 and R.RDB$VIEW_BLR is null
            and RF.RDB$RELATION_NAME <> 'KOZTERJELLEGEK'
            and (RF.RDB$FIELD_NAME = 'KOZTERJELLEG_ID' or trim(RF.RDB$FIELD_NAME) like '%\_KOZTERJELLEG\_ID' escape '\')
          into :T, :F do
        select CHANGED from SP_REPOINT_COLUMN(:T, :F, :DUP_ID, :KEEP_ID) into :N;
      delete from KOZTERJELLEGEK where KOZTERJELLEG_ID = :DUP_ID;
      TOROLVE = TOROLVE + 1;
    end
  end
  suspend;
end^

/* Merges partner OLD_PARTNER_ID into NEW_PARTNER_ID in the caller's transaction (an
   error undoes it whole there). Every reference of the documents, the ledger and the
   registers is moved; moved addresses become further addresses (type 5) and moved bank
   accounts lose their default flag, so the remaining partner keeps its own. The optional
   groups (special-price lists of groups 3 and 4, affiliated-firm rows, contacts,
   discounts) move when their parameter is not null; link rows the remaining partner
   already has are not doubled. The special-price lists of groups 0 and 1 are merged
   into the remaining partner's lists item by item, an item whose product and minimum
   quantity the target list has already staying where it is. The ceasing partner is
   deleted when nothing refers to it any more; otherwise (rows left behind on purpose)
   it is marked deleted. Returns 1 when the row was deleted, 0 when it was kept. */
create procedure SP_PARTNER_EGYESITES (
  OLD_PARTNER_ID integer, NEW_PARTNER_ID integer, P_EGYEDIARAK integer, P_KAPCSOLT_VALLALKOZASOK integer,
  P_PKAPCSOLATTARTOK integer, P_P_KEDVEZMENYEK integer)
returns (TOROLVE smallint)
as
  declare variable N integer;
  declare variable OLD_MEGJ blob sub_type text;
  declare variable NEW_MEGJ blob sub_type text;
  declare variable CSOP integer;
  declare variable OLD_LISTA integer;
  declare variable NEW_LISTA integer;
  declare variable HAS_TETELEK integer;
  declare variable T varchar(63);
  declare variable F varchar(63);
begin
  if (OLD_PARTNER_ID is null) then
    exception EXP_ORVENA_EXCEPTION 'Nincs megadva OLD_PARTNER_ID paraméter';
  if (NEW_PARTNER_ID is null) then
    exception EXP_ORVENA_EXCEPTION 'Nincs megadva NEW_PARTNER_ID paraméter';
  if (OLD_PARTNER_ID = NEW_PARTNER_ID) then
    exception EXP_ORVENA_EXCEPTION 'A megszünő és az egyesített partner nem egyezhet meg';
  if (not exists(select 1 from PARTNEREK where PARTNER_ID = :NEW_PARTNER_ID)) then
    exception EXP_ORVENA_EXCEPTION 'Az egyesített partner nem létezik';

  select MEGJEGYZES from PARTNEREK where PARTNER_ID = :OLD_PARTNER_ID into :OLD_MEGJ;
  select MEGJEGYZES from PARTNEREK where PARTNER_ID = :NEW_PARTNER_ID into :NEW_MEGJ;
  if (OLD_MEGJ is not null) then
    update PARTNEREK
      set MEGJEGYZES = iif(:NEW_MEGJ is null, :OLD_MEGJ,
                           :NEW_MEGJ || ascii_char(13) || ascii_char(10) || '---------------------------------'
                                     || ascii_char(13) || ascii_char(10) || :OLD_MEGJ)
      where PARTNER_ID = :NEW_PARTNER_ID;

  /* Moved rows first get their new kind and flag, so that the remaining partner's own
     central address and default account stay the only ones. */
  update PCIMEK set CIMTIPUS_ID = 5 where PARTNER_ID = :OLD_PARTNER_ID;
  update PBANKSZAMLAK set D_EFAULT = 0 where PARTNER_ID = :OLD_PARTNER_ID;

  for select T, F from (
        select 'BEFESZK_BERUHAZAS' as T, 'SZALLITO_ID' as F from RDB$DATABASE
        union all select 'BEFESZK_ESZKOZ', 'SZALLITO_ID' from RDB$DATABASE
        union all select 'BEFESZK_ESZKOZ', 'KIVITELEZO_ID' from RDB$DATABASE
        union all select 'GAZDASAGIESEMENYEK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'KIEGYENLITESEK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'KONYVELESTETELCSOPORTOK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'NAPLOK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'PENZTARBIZONYLATOK', 'T_PARTNER_ID' from RDB$DATABASE
        union all select 'PUBIZONYLATOK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'PARTNERVALTOZATOK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'PCIMEK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'PBANKSZAMLAK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'SZALLITOLEVELEK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'SZAMLAK', 'PARTNER_ID' from RDB$DATABASE
        union all select 'PARTNER_BANKIMPAZON', 'PARTNER_ID' from RDB$DATABASE)
      into :T, :F do
    select CHANGED from SP_REPOINT_COLUMN(:T, :F, :OLD_PARTNER_ID, :NEW_PARTNER_ID) into :N;

  /* Product links: one per (partner, product); the remaining partner's own link wins. */
  update P_TERMEKEK O set O.PARTNER_ID = :NEW_PARTNER_ID
    where O.PARTNER_ID = :OLD_PARTNER_ID
      and not exists(select 1 from P_TERMEKEK X where X.PARTNER_ID = :NEW_PARTNER_ID and X.TERMEK_ID = O.TERMEK_ID);
  delete from P_TERMEKEK where PARTNER_ID = :OLD_PARTNER_ID;

  if (P_EGYEDIARAK is not null) then
    update EGYEDIARAK set PARTNER_ID = :NEW_PARTNER_ID
      where PARTNER_ID = :OLD_PARTNER_ID and EGYEDIARCSOPORT_ID in (3, 4);

  /* Groups 0 and 1 keep one list per partner. */
  HAS_TETELEK = iif(exists(select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'EGYEDIARTETELEK'
                                                                 and RDB$FIELD_NAME = 'MINDARABSZAM'), 1, 0);
  for select EGYEDIAR_ID, EGYEDIARCSOPORT_ID from EGYEDIARAK
      where PARTNER_ID = :OLD_PARTNER_ID and EGYEDIARCSOPORT_ID in (0, 1)
      into :OLD_LISTA, :CSOP do
  begin
    NEW_LISTA = null;
    select first 1 EGYEDIAR_ID from EGYEDIARAK
      where PARTNER_ID = :NEW_PARTNER_ID and EGYEDIARCSOPORT_ID = :CSOP order by EGYEDIAR_ID
      into :NEW_LISTA;
    if (NEW_LISTA is null) then
    begin
      NEW_LISTA = next value for GEN_EGYEDIAR_ID;
      insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID, DATUM, KEZDETE, VEGE)
        select :NEW_LISTA, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, :NEW_PARTNER_ID, DATUM, KEZDETE, VEGE
        from EGYEDIARAK where EGYEDIAR_ID = :OLD_LISTA;
    end
    if (HAS_TETELEK = 1) then
      execute statement ('update EGYEDIARTETELEK O set O.EGYEDIAR_ID = :NEWL where O.EGYEDIAR_ID = :OLDL '
                         || 'and not exists(select 1 from EGYEDIARTETELEK X where X.EGYEDIAR_ID = :NEWL '
                         || 'and X.TERMEK_ID is not distinct from O.TERMEK_ID '
                         || 'and X.MINDARABSZAM is not distinct from O.MINDARABSZAM)')
        (NEWL := NEW_LISTA, OLDL := OLD_LISTA);
    /* A list left empty has nothing more to say. */
    if (HAS_TETELEK = 0) then
      delete from EGYEDIARAK where EGYEDIAR_ID = :OLD_LISTA;
    else
    begin
      N = 0;
      execute statement ('select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = :L') (L := OLD_LISTA) into :N;
      if (N = 0) then
        delete from EGYEDIARAK where EGYEDIAR_ID = :OLD_LISTA;
    end
  end

  if (P_KAPCSOLT_VALLALKOZASOK is not null) then
  begin
    update KAPCSOLT_VALLALKOZASOK O set O.PARTNER_ID = :NEW_PARTNER_ID
      where O.PARTNER_ID = :OLD_PARTNER_ID
        and not exists(select 1 from KAPCSOLT_VALLALKOZASOK X
                       where X.PARTNER_ID = :NEW_PARTNER_ID and X.CEG_ID = O.CEG_ID);
    delete from KAPCSOLT_VALLALKOZASOK where PARTNER_ID = :OLD_PARTNER_ID;
  end
  if (P_PKAPCSOLATTARTOK is not null) then
    update PKAPCSOLATTARTOK set PARTNER_ID = :NEW_PARTNER_ID where PARTNER_ID = :OLD_PARTNER_ID;
  if (P_P_KEDVEZMENYEK is not null) then
  begin
    update P_KEDVEZMENYEK O set O.PARTNER_ID = :NEW_PARTNER_ID
      where O.PARTNER_ID = :OLD_PARTNER_ID
        and not exists(select 1 from P_KEDVEZMENYEK X
                       where X.PARTNER_ID = :NEW_PARTNER_ID and X.KEDVEZMENY_ID = O.KEDVEZMENY_ID);
    delete from P_KEDVEZMENYEK where PARTNER_ID = :OLD_PARTNER_ID;
  end

  /* Rows left behind on purpose keep the partner; it is then only marked deleted. */
  if (exists(select 1 from EGYEDIARAK where PARTNER_ID = :OLD_PARTNER_ID)
      or exists(select 1 from KAPCSOLT_VALLALKOZASOK where PARTNER_ID = :OLD_PARTNER_ID)
      or exists(select 1 from PKAPCSOLATTARTOK where PARTNER_ID = :OLD_PARTNER_ID)
      or exists(select 1 from P_KEDVEZMENYEK where PARTNER_ID = :OLD_PARTNER_ID)) then
  begin
    update PARTNEREK set TOROLT = 1 where PARTNER_ID = :OLD_PARTNER_ID;
    TOROLVE = 0;
  end
  else
  begin
    /* A table of a later subsystem that still points at the partner keeps it too. */
    delete from PARTNEREK where PARTNER_ID = :OLD_PARTNER_ID;
    TOROLVE = 1;
    when gdscode foreign_key do
    begin
      update PARTNEREK set TOROLT = 1 where PARTNER_ID = :OLD_PARTNER_ID;
      TOROLVE = 0;
    end
  end
  suspend;
end^

/* The rows that refer to a partner, per kind, for the merge dialog: ID (the merge
   parameter's name for the optional kinds), label, count and whether the kind always
   moves. Tables that a later subsystem brings count only once they exist. */
create procedure SP_PARTNER_HIVATKOZASOK (APARTNER_ID integer)
returns (ID varchar(31), FORRAS varchar(40), DARAB integer, REQUIRED smallint)
as
  declare variable T varchar(63);
  declare variable F1 varchar(63);
  declare variable F2 varchar(63);
  declare variable SQLTEXT varchar(400);
begin
  for select ID, FORRAS, T, F1, F2, REQUIRED from (
        select 'P_BEFESZK_BERUHAZAS' as ID, 'beruházások' as FORRAS, 'BEFESZK_BERUHAZAS' as T,
               'SZALLITO_ID' as F1, cast(null as varchar(31)) as F2, 1 as REQUIRED from RDB$DATABASE
        union all select 'P_BEFESZK_ESZKOZ', 'befektetett eszközök', 'BEFESZK_ESZKOZ', 'KIVITELEZO_ID', 'SZALLITO_ID', 1 from RDB$DATABASE
        union all select 'P_EGYEDIARAK', 'egyedi árak', 'EGYEDIARAK', 'PARTNER_ID', null, 0 from RDB$DATABASE
        union all select 'P_GAZDASAGIESEMENYEK', 'gazdasági események', 'GAZDASAGIESEMENYEK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_KAPCSOLT_VALLALKOZASOK', 'kapcsolt vállalkozások', 'KAPCSOLT_VALLALKOZASOK', 'PARTNER_ID', null, 0 from RDB$DATABASE
        union all select 'P_KIEGYENLITESEK', 'kiegyenlítések', 'KIEGYENLITESEK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_KONYVELESTETELCSOPORTOK', 'könyvelés csoportok', 'KONYVELESTETELCSOPORTOK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_NAPLOK', 'naplók', 'NAPLOK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_PARTNERVALTOZATOK', 'partner változatok', 'PARTNERVALTOZATOK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_PBANKSZAMLAK', 'bankszámlák', 'PBANKSZAMLAK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_PCIMEK', 'címek', 'PCIMEK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_PENZTARBIZONYLATOK', 'pénztár bizonylatok', 'PENZTARBIZONYLATOK', 'T_PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_PKAPCSOLATTARTOK', 'kapcsolattartók', 'PKAPCSOLATTARTOK', 'PARTNER_ID', null, 0 from RDB$DATABASE
        union all select 'P_PUBIZONYLATOK', 'bizonylatok', 'PUBIZONYLATOK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_P_KEDVEZMENYEK', 'kedvezmények', 'P_KEDVEZMENYEK', 'PARTNER_ID', null, 0 from RDB$DATABASE
        union all select 'P_P_TERMEKEK', 'termékek', 'P_TERMEKEK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_SZALLITOLEVELEK', 'szállítólevelek', 'SZALLITOLEVELEK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_SZAMLAK', 'számlák', 'SZAMLAK', 'PARTNER_ID', null, 1 from RDB$DATABASE
        union all select 'P_PARTNER_BANKIMPAZON', 'banki import azonosítók', 'PARTNER_BANKIMPAZON', 'PARTNER_ID', null, 1 from RDB$DATABASE)
      into :ID, :FORRAS, :T, :F1, :F2, :REQUIRED do
  begin
    DARAB = 0;
    if (exists(select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :F1)) then
    begin
      SQLTEXT = 'select count(*) from "' || T || '" where "' || F1 || '" = :PID';
      if (F2 is not null and exists(select 1 from RDB$RELATION_FIELDS
                                    where RDB$RELATION_NAME = :T and RDB$FIELD_NAME = :F2)) then
        SQLTEXT = SQLTEXT || ' or "' || F2 || '" = :PID';
      execute statement (SQLTEXT) (PID := APARTNER_ID) into :DARAB;
    end
    suspend;
  end
end^

set term ; ^
