/* The upkeep of FK_SZAMLAOSSZEGEK and FK_SZAMLAEGYENLEGEK (309_ledger_sums.sql).

   Each level of the ledger keeps its own part: a line adds or takes off itself; an
   economic-event group, an item group and an entry move or take off all their lines when
   what decides the sums changes (the item group: its entry, fulfilment date and
   currencies; the entry: final, deleted, year). A deletion is taken off by the level
   deleted: its lines are still there in its after-delete trigger, and the cascaded rows
   below it no longer find their deleted parent, so they count nothing a second time.
   The day sums leave out the lines of an item group without a fulfilment date; the
   balances count them.

   An entry's or a group's lines are read from the top down, each level by its owner's
   index; the "+ 0" on the upper key keeps the optimizer from starting at the lines and
   reading every line of the ledger for each entry made final. */

set term ^ ;

/* SP_FK_OSSZEG_MOD: adds an amount to the debit account's debit and the credit account's
   credit sum of a year's day (a negative amount takes it off). */
create or alter procedure SP_FK_OSSZEG_MOD (IN_UZLETIEV_ID integer, IN_NAP date, IN_T_FKVSZ varchar(15),
  IN_K_FKVSZ varchar(15), IN_OSSZEG numeric(18,4))
as
begin
  if (IN_UZLETIEV_ID is null or IN_NAP is null or coalesce(IN_OSSZEG, 0) = 0) then
    exit;
  if (IN_T_FKVSZ is not null) then
  begin
    update FK_SZAMLAOSSZEGEK set TARTOZIK = TARTOZIK + :IN_OSSZEG
    where UZLETIEV_ID = :IN_UZLETIEV_ID and FOKONYVISZAMLA = :IN_T_FKVSZ and NAP = :IN_NAP
      and KAPCSOLAT = current_connection;
    if (row_count = 0) then
      insert into FK_SZAMLAOSSZEGEK (UZLETIEV_ID, FOKONYVISZAMLA, NAP, TARTOZIK, KOVETEL, KAPCSOLAT)
      values (:IN_UZLETIEV_ID, :IN_T_FKVSZ, :IN_NAP, :IN_OSSZEG, 0, current_connection);
  end
  if (IN_K_FKVSZ is not null) then
  begin
    update FK_SZAMLAOSSZEGEK set KOVETEL = KOVETEL + :IN_OSSZEG
    where UZLETIEV_ID = :IN_UZLETIEV_ID and FOKONYVISZAMLA = :IN_K_FKVSZ and NAP = :IN_NAP
      and KAPCSOLAT = current_connection;
    if (row_count = 0) then
      insert into FK_SZAMLAOSSZEGEK (UZLETIEV_ID, FOKONYVISZAMLA, NAP, TARTOZIK, KOVETEL, KAPCSOLAT)
      values (:IN_UZLETIEV_ID, :IN_K_FKVSZ, :IN_NAP, 0, :IN_OSSZEG, current_connection);
  end
end^

/* SP_FK_EGYENLEG_SOR: adds to one balance row of this connection (made when missing).
   Each connection keeps rows of its own, so workstations posting to one account never wait
   on or conflict over a shared row; a balance is the sum of its rows. */
create or alter procedure SP_FK_EGYENLEG_SOR (IN_UZLETIEV_ID integer, IN_FKVSZ varchar(15), IN_BASEPENZNEM_ID integer,
  IN_KONYVELPENZNEM_ID integer, IN_T_BASE numeric(18,4), IN_K_BASE numeric(18,4), IN_T_KONYVEL numeric(18,4),
  IN_K_KONYVEL numeric(18,4))
as
begin
  update FK_SZAMLAEGYENLEGEK set T_BASE = T_BASE + :IN_T_BASE, K_BASE = K_BASE + :IN_K_BASE,
    T_KONYVEL = T_KONYVEL + :IN_T_KONYVEL, K_KONYVEL = K_KONYVEL + :IN_K_KONYVEL
  where UZLETIEV_ID = :IN_UZLETIEV_ID and FOKONYVISZAMLA = :IN_FKVSZ and BASEPENZNEM_ID = :IN_BASEPENZNEM_ID
    and KONYVELPENZNEM_ID = :IN_KONYVELPENZNEM_ID and KAPCSOLAT = current_connection;
  if (row_count = 0) then
    insert into FK_SZAMLAEGYENLEGEK (UZLETIEV_ID, FOKONYVISZAMLA, BASEPENZNEM_ID, KONYVELPENZNEM_ID, T_BASE, K_BASE,
      T_KONYVEL, K_KONYVEL, KAPCSOLAT)
    values (:IN_UZLETIEV_ID, :IN_FKVSZ, :IN_BASEPENZNEM_ID, :IN_KONYVELPENZNEM_ID, :IN_T_BASE, :IN_K_BASE,
      :IN_T_KONYVEL, :IN_K_KONYVEL, current_connection);
end^

/* SP_FK_EGYENLEG_MOD: adds a book and an entry amount (both already times the balance
   factor) to the debit account's debit and the credit account's credit balance of a year
   and currency pair (negative amounts take them off). */
create or alter procedure SP_FK_EGYENLEG_MOD (IN_UZLETIEV_ID integer, IN_BASEPENZNEM_ID integer,
  IN_KONYVELPENZNEM_ID integer, IN_T_FKVSZ varchar(15), IN_K_FKVSZ varchar(15), IN_BASE numeric(18,4),
  IN_KONYVEL numeric(18,4))
as
begin
  if (IN_UZLETIEV_ID is null or (coalesce(IN_BASE, 0) = 0 and coalesce(IN_KONYVEL, 0) = 0)) then
    exit;
  if (IN_T_FKVSZ is not null) then
    execute procedure SP_FK_EGYENLEG_SOR(:IN_UZLETIEV_ID, :IN_T_FKVSZ, :IN_BASEPENZNEM_ID, :IN_KONYVELPENZNEM_ID,
      coalesce(:IN_BASE, 0), 0, coalesce(:IN_KONYVEL, 0), 0);
  if (IN_K_FKVSZ is not null) then
    execute procedure SP_FK_EGYENLEG_SOR(:IN_UZLETIEV_ID, :IN_K_FKVSZ, :IN_BASEPENZNEM_ID, :IN_KONYVELPENZNEM_ID,
      0, coalesce(:IN_BASE, 0), 0, coalesce(:IN_KONYVEL, 0));
end^

/* SP_FK_OSSZEG_KTGCS: an economic-event group's lines into (IN_SIGN 1) or out of (-1) the
   day sums of a year's day and the balances of a year and currency pair. */
create or alter procedure SP_FK_OSSZEG_KTGCS (IN_KTETELGAZDESEMCSOPORT_ID integer, IN_UZLETIEV_ID integer,
  IN_NAP date, IN_BASEPENZNEM_ID integer, IN_KONYVELPENZNEM_ID integer, IN_SIGN smallint)
as
  declare variable T varchar(15);
  declare variable K varchar(15);
  declare variable O numeric(18,4);
  declare variable B numeric(18,4);
  declare variable V numeric(18,4);
begin
  if (IN_UZLETIEV_ID is null) then
    exit;
  for select T_FKVSZ, K_FKVSZ, sum(cast(OSSZEG_BASE as numeric(18,4))),
        sum(cast(OSSZEG_BASE as numeric(18,4)) * EGYENLEGSZORZO), sum(cast(OSSZEG_KONYVEL as numeric(18,4)) * EGYENLEGSZORZO)
      from KONYVELESTETELEK
      where KTETELGAZDESEMCSOPORT_ID = :IN_KTETELGAZDESEMCSOPORT_ID
      group by T_FKVSZ, K_FKVSZ into :T, :K, :O, :B, :V
  do
  begin
    execute procedure SP_FK_OSSZEG_MOD(:IN_UZLETIEV_ID, :IN_NAP, :T, :K, :IN_SIGN * :O);
    execute procedure SP_FK_EGYENLEG_MOD(:IN_UZLETIEV_ID, :IN_BASEPENZNEM_ID, :IN_KONYVELPENZNEM_ID, :T, :K,
      :IN_SIGN * :B, :IN_SIGN * :V);
  end
end^

/* SP_FK_OSSZEG_KTCS: an item group's lines, likewise. */
create or alter procedure SP_FK_OSSZEG_KTCS (IN_KONYVELESTETELCSOPORT_ID integer, IN_UZLETIEV_ID integer,
  IN_NAP date, IN_BASEPENZNEM_ID integer, IN_KONYVELPENZNEM_ID integer, IN_SIGN smallint)
as
  declare variable T varchar(15);
  declare variable K varchar(15);
  declare variable O numeric(18,4);
  declare variable B numeric(18,4);
  declare variable V numeric(18,4);
begin
  if (IN_UZLETIEV_ID is null) then
    exit;
  for select T.T_FKVSZ, T.K_FKVSZ, sum(cast(T.OSSZEG_BASE as numeric(18,4))),
        sum(cast(T.OSSZEG_BASE as numeric(18,4)) * T.EGYENLEGSZORZO),
        sum(cast(T.OSSZEG_KONYVEL as numeric(18,4)) * T.EGYENLEGSZORZO)
      from KTETELGAZDESEMCSOPORTOK G
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID + 0
      where G.KONYVELESTETELCSOPORT_ID = :IN_KONYVELESTETELCSOPORT_ID
      group by T.T_FKVSZ, T.K_FKVSZ into :T, :K, :O, :B, :V
  do
  begin
    execute procedure SP_FK_OSSZEG_MOD(:IN_UZLETIEV_ID, :IN_NAP, :T, :K, :IN_SIGN * :O);
    execute procedure SP_FK_EGYENLEG_MOD(:IN_UZLETIEV_ID, :IN_BASEPENZNEM_ID, :IN_KONYVELPENZNEM_ID, :T, :K,
      :IN_SIGN * :B, :IN_SIGN * :V);
  end
end^

/* SP_FK_OSSZEG_KONYVELES: an entry's lines, each at its item group's day and currencies. */
create or alter procedure SP_FK_OSSZEG_KONYVELES (IN_KONYVELES_ID integer, IN_UZLETIEV_ID integer, IN_SIGN smallint)
as
  declare variable N date;
  declare variable BP integer;
  declare variable KP integer;
  declare variable T varchar(15);
  declare variable K varchar(15);
  declare variable O numeric(18,4);
  declare variable B numeric(18,4);
  declare variable V numeric(18,4);
begin
  for select C.EFTDATUM, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID, T.T_FKVSZ, T.K_FKVSZ,
        sum(cast(T.OSSZEG_BASE as numeric(18,4))), sum(cast(T.OSSZEG_BASE as numeric(18,4)) * T.EGYENLEGSZORZO),
        sum(cast(T.OSSZEG_KONYVEL as numeric(18,4)) * T.EGYENLEGSZORZO)
      from KONYVELESTETELCSOPORTOK C
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID + 0
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID + 0
      where C.KONYVELES_ID = :IN_KONYVELES_ID
      group by C.EFTDATUM, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID, T.T_FKVSZ, T.K_FKVSZ into :N, :BP, :KP, :T, :K, :O, :B, :V
  do
  begin
    execute procedure SP_FK_OSSZEG_MOD(:IN_UZLETIEV_ID, :N, :T, :K, :IN_SIGN * :O);
    execute procedure SP_FK_EGYENLEG_MOD(:IN_UZLETIEV_ID, :BP, :KP, :T, :K, :IN_SIGN * :B, :IN_SIGN * :V);
  end
end^

create or alter trigger TR_FKOSSZEG_KT for KONYVELESTETELEK
active after insert or update or delete position 20
as
  declare variable EV integer;
  declare variable NAP date;
  declare variable BP integer;
  declare variable KP integer;
begin
  if (updating) then
    if (new.KTETELGAZDESEMCSOPORT_ID = old.KTETELGAZDESEMCSOPORT_ID
        and new.T_FKVSZ is not distinct from old.T_FKVSZ and new.K_FKVSZ is not distinct from old.K_FKVSZ
        and new.OSSZEG_BASE = old.OSSZEG_BASE and new.OSSZEG_KONYVEL = old.OSSZEG_KONYVEL
        and new.EGYENLEGSZORZO = old.EGYENLEGSZORZO) then
      exit;
  if (not inserting) then
  begin
    EV = null;
    NAP = null;
    select K.UZLETIEV_ID, C.EFTDATUM, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID from KTETELGAZDESEMCSOPORTOK G
      join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
      join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
      where G.KTETELGAZDESEMCSOPORT_ID = old.KTETELGAZDESEMCSOPORT_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      into :EV, :NAP, :BP, :KP;
    execute procedure SP_FK_OSSZEG_MOD(:EV, :NAP, old.T_FKVSZ, old.K_FKVSZ, -cast(old.OSSZEG_BASE as numeric(18,4)));
    execute procedure SP_FK_EGYENLEG_MOD(:EV, :BP, :KP, old.T_FKVSZ, old.K_FKVSZ,
      -cast(old.OSSZEG_BASE as numeric(18,4)) * old.EGYENLEGSZORZO,
      -cast(old.OSSZEG_KONYVEL as numeric(18,4)) * old.EGYENLEGSZORZO);
  end
  if (not deleting) then
  begin
    EV = null;
    NAP = null;
    select K.UZLETIEV_ID, C.EFTDATUM, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID from KTETELGAZDESEMCSOPORTOK G
      join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
      join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
      where G.KTETELGAZDESEMCSOPORT_ID = new.KTETELGAZDESEMCSOPORT_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      into :EV, :NAP, :BP, :KP;
    execute procedure SP_FK_OSSZEG_MOD(:EV, :NAP, new.T_FKVSZ, new.K_FKVSZ, cast(new.OSSZEG_BASE as numeric(18,4)));
    execute procedure SP_FK_EGYENLEG_MOD(:EV, :BP, :KP, new.T_FKVSZ, new.K_FKVSZ,
      cast(new.OSSZEG_BASE as numeric(18,4)) * new.EGYENLEGSZORZO,
      cast(new.OSSZEG_KONYVEL as numeric(18,4)) * new.EGYENLEGSZORZO);
  end
end^

create or alter trigger TR_FKOSSZEG_KTGCS for KTETELGAZDESEMCSOPORTOK
active after update or delete position 20
as
  declare variable EV integer;
  declare variable NAP date;
  declare variable BP integer;
  declare variable KP integer;
begin
  if (updating) then
    if (new.KONYVELESTETELCSOPORT_ID = old.KONYVELESTETELCSOPORT_ID) then
      exit;
  EV = null;
  NAP = null;
  select K.UZLETIEV_ID, C.EFTDATUM, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID from KONYVELESTETELCSOPORTOK C
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    where C.KONYVELESTETELCSOPORT_ID = old.KONYVELESTETELCSOPORT_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
    into :EV, :NAP, :BP, :KP;
  execute procedure SP_FK_OSSZEG_KTGCS(old.KTETELGAZDESEMCSOPORT_ID, :EV, :NAP, :BP, :KP, -1);
  if (updating) then
  begin
    EV = null;
    NAP = null;
    select K.UZLETIEV_ID, C.EFTDATUM, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID from KONYVELESTETELCSOPORTOK C
      join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
      where C.KONYVELESTETELCSOPORT_ID = new.KONYVELESTETELCSOPORT_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      into :EV, :NAP, :BP, :KP;
    execute procedure SP_FK_OSSZEG_KTGCS(new.KTETELGAZDESEMCSOPORT_ID, :EV, :NAP, :BP, :KP, 1);
  end
end^

create or alter trigger TR_FKOSSZEG_KTCS for KONYVELESTETELCSOPORTOK
active after update or delete position 20
as
  declare variable EV integer;
begin
  if (updating) then
    if (new.KONYVELES_ID = old.KONYVELES_ID and new.EFTDATUM is not distinct from old.EFTDATUM
        and new.BASEPENZNEM_ID = old.BASEPENZNEM_ID and new.KONYVELPENZNEM_ID = old.KONYVELPENZNEM_ID) then
      exit;
  EV = null;
  select UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = old.KONYVELES_ID and ELOROGZITES = 0 and TOROLT = 0
    into :EV;
  execute procedure SP_FK_OSSZEG_KTCS(old.KONYVELESTETELCSOPORT_ID, :EV, old.EFTDATUM, old.BASEPENZNEM_ID,
    old.KONYVELPENZNEM_ID, -1);
  if (updating) then
  begin
    EV = null;
    select UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = new.KONYVELES_ID and ELOROGZITES = 0 and TOROLT = 0
      into :EV;
    execute procedure SP_FK_OSSZEG_KTCS(new.KONYVELESTETELCSOPORT_ID, :EV, new.EFTDATUM, new.BASEPENZNEM_ID,
      new.KONYVELPENZNEM_ID, 1);
  end
end^

create or alter trigger TR_FKOSSZEG_KONYVELES for KONYVELESEK
active after update or delete position 20
as
begin
  if (updating) then
    if (new.ELOROGZITES = old.ELOROGZITES and new.TOROLT = old.TOROLT and new.UZLETIEV_ID = old.UZLETIEV_ID) then
      exit;
  if (old.ELOROGZITES = 0 and old.TOROLT = 0) then
    execute procedure SP_FK_OSSZEG_KONYVELES(old.KONYVELES_ID, old.UZLETIEV_ID, -1);
  if (updating) then
    if (new.ELOROGZITES = 0 and new.TOROLT = 0) then
      execute procedure SP_FK_OSSZEG_KONYVELES(new.KONYVELES_ID, new.UZLETIEV_ID, 1);
end^

set term ; ^
