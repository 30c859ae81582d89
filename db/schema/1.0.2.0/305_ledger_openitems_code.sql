/* The upkeep of the running accounts (the design is in 304_ledger_openitems.sql).

   Every ledger line written recomputes its item group and the group's account, so what
   one recomputation reads must not grow with the ledger: each query reads the rows of
   the group or the account at hand only. A group's partner-account lines are reached
   from its economic-event groups (by the group's index) and then by their own index;
   the "+ 0" keeps the event groups' key out of the join, or else the optimizer may
   start from the lines and read every line of the ledger. The account's first charge is
   found by sorting its few charge rows ("order by ... + 0"), not by walking the key
   index of all the accounts' rows in order until one of them comes up, and its item
   group is then read by its key. */

set term ^ ;

/* SP_FOLYOSZAMLA_OSSZEGEZ: an account's totals, counters and statuses from its rows. */
create or alter procedure SP_FOLYOSZAMLA_OSSZEGEZ (IN_FOLYOSZAMLA_ID integer)
as
  declare variable E numeric(18,4);
  declare variable K numeric(18,4);
  declare variable BE numeric(18,4);
  declare variable BK numeric(18,4);
  declare variable EC integer;
  declare variable KC integer;
  declare variable UK date;
  declare variable PN integer;
  declare variable BPN integer;
  declare variable FIRST_CHARGE integer;
begin
  select coalesce(sum(iif(FOLYOSZAMLASTATUS = 2, OSSZEG, 0)), 0),
         coalesce(sum(iif(FOLYOSZAMLASTATUS <> 2, OSSZEG, 0)), 0),
         coalesce(sum(iif(FOLYOSZAMLASTATUS = 2, BASE_OSSZEG, 0)), 0),
         coalesce(sum(iif(FOLYOSZAMLASTATUS <> 2, BASE_OSSZEG, 0)), 0),
         coalesce(sum(iif(FOLYOSZAMLASTATUS = 2, 1, 0)), 0),
         coalesce(sum(iif(FOLYOSZAMLASTATUS = 1, 1, 0)), 0),
         max(iif(FOLYOSZAMLASTATUS = 1, DATUM, null))
  from FOLYOSZAMLA_KONYVELESCSOPORT where FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID
  into :E, :K, :BE, :BK, :EC, :KC, :UK;
  PN = null;
  FIRST_CHARGE = null;
  select first 1 KONYVELESTETELCSOPORT_ID from FOLYOSZAMLA_KONYVELESCSOPORT
  where FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID and FOLYOSZAMLASTATUS = 2
  order by KONYVELESTETELCSOPORT_ID + 0
  into :FIRST_CHARGE;
  if (FIRST_CHARGE is not null) then
    select KONYVELPENZNEM_ID, BASEPENZNEM_ID from KONYVELESTETELCSOPORTOK
    where KONYVELESTETELCSOPORT_ID = :FIRST_CHARGE
    into :PN, :BPN;
  update FOLYOSZAMLA set
    PENZNEM_ID = coalesce(:PN, PENZNEM_ID), BASEPENZNEM_ID = coalesce(:BPN, BASEPENZNEM_ID),
    ELOIRAS_OSSZEG = :E, KIEGYENLITES_OSSZEG = :K, EGYENLEG = :E - :K,
    BASE_ELOIRAS_OSSZEG = :BE, BASE_KIEGYENLITES_OSSZEG = :BK, BASE_EGYENLEG = :BE - :BK,
    RENDEZETLEN = iif(:E - :K <> 0, 1, 0), BASE_RENDEZETLEN = iif(:BE - :BK <> 0, 1, 0),
    ELOIRAS_COUNTER = :EC, KIEGYENLITES_COUNTER = :KC, UTOLSO_KIEGYENLITES = :UK
  where FOLYOSZAMLA_ID = :IN_FOLYOSZAMLA_ID;
end^

/* SP_FOLYOSZAMLA_KTCS: an item group's row of its running account, written again from
   the group as the transaction sees it (gone, or no open item: the row is removed), and
   the accounts it left and joined summed again. */
create or alter procedure SP_FOLYOSZAMLA_KTCS (IN_KTCS_ID integer)
as
  declare variable OLDF integer;
  declare variable NEWF integer;
  declare variable CEG integer;
  declare variable EV integer;
  declare variable TOR smallint;
  declare variable KID integer;
  declare variable FSZ smallint;
  declare variable PARTNER integer;
  declare variable SZAMLASZAM varchar(30);
  declare variable KOTESSZAM varchar(30);
  declare variable PNK integer;
  declare variable PNG integer;
  declare variable DATUM date;
  declare variable STATUS smallint;
  declare variable RLZ smallint;
  declare variable SZAM varchar(30);
  declare variable O numeric(18,4);
  declare variable OB numeric(18,4);
begin
  OLDF = null;
  select FOLYOSZAMLA_ID from FOLYOSZAMLA_KONYVELESCSOPORT where KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID into :OLDF;
  CEG = null;
  select K.CEG_ID, K.UZLETIEV_ID, K.TOROLT, K.KONYVELES_ID, C.FSZJELLEG, C.PARTNER_ID, C.SZAMLASZAM, C.KOTESSZAM,
         C.KONYVELPENZNEM_ID, C.KIEGYPENZNEM_ID, C.SZ_KELTE
  from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
  where C.KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID
  into :CEG, :EV, :TOR, :KID, :FSZ, :PARTNER, :SZAMLASZAM, :KOTESSZAM, :PNK, :PNG, :DATUM;
  if (trim(coalesce(KOTESSZAM, '')) = '') then KOTESSZAM = null;
  SZAM = coalesce(KOTESSZAM, SZAMLASZAM);
  if (CEG is null or TOR = 1 or FSZ not in (1, 2) or PARTNER is null or trim(coalesce(SZAM, '')) = '') then
  begin
    if (OLDF is not null) then
    begin
      delete from FOLYOSZAMLA_KONYVELESCSOPORT where KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID;
      execute procedure SP_FOLYOSZAMLA_OSSZEGEZ(:OLDF);
    end
    exit;
  end
  STATUS = iif(KOTESSZAM is null, 2, 1);
  RLZ = null;
  select REALIZALT from FOLYOSZAMLA_ARFDIFF where KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID into :RLZ;
  if (RLZ is not null) then STATUS = iif(RLZ = 1, 3, 4);

  /* the partner-account lines: customer debit up, credit down; supplier the other way */
  select coalesce(sum((iif(ST.TIPUS in (1, 2), 1, 0) - iif(SK.TIPUS in (1, 2), 1, 0))
           * cast(iif(coalesce(:PNG, :PNK) = :PNK, L.OSSZEG_KONYVEL, coalesce(L.OSSZEG_KIEGY, 0)) as numeric(18,4))), 0),
         coalesce(sum((iif(ST.TIPUS in (1, 2), 1, 0) - iif(SK.TIPUS in (1, 2), 1, 0))
           * cast(L.OSSZEG_BASE as numeric(18,4))), 0)
  from KTETELGAZDESEMCSOPORTOK G
  join KONYVELESTETELEK L on L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID + 0
  left join SZAMLATUKROK ST on ST.CEG_ID = :CEG and ST.UZLETIEV_ID = :EV and ST.FOKONYVISZAMLA = L.T_FKVSZ
  left join SZAMLATUKROK SK on SK.CEG_ID = :CEG and SK.UZLETIEV_ID = :EV and SK.FOKONYVISZAMLA = L.K_FKVSZ
  where G.KONYVELESTETELCSOPORT_ID = :IN_KTCS_ID
  into :O, :OB;
  if (FSZ = 2) then
  begin
    O = -O;
    OB = -OB;
  end
  if (STATUS <> 2) then
  begin
    O = -O;
    OB = -OB;
  end
  if (STATUS in (3, 4)) then O = 0;

  NEWF = null;
  select FOLYOSZAMLA_ID from FOLYOSZAMLA where CEG_ID = :CEG and FSZJELLEG = :FSZ and PARTNER_ID = :PARTNER
    and SZAMLASZAM = :SZAM into :NEWF;
  if (NEWF is null) then
  begin
    NEWF = next value for GEN_FOLYOSZAMLA_ID;
    insert into FOLYOSZAMLA (FOLYOSZAMLA_ID, CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM)
    values (:NEWF, :CEG, :FSZ, :PARTNER, :SZAM);
  end
  update or insert into FOLYOSZAMLA_KONYVELESCSOPORT (KONYVELESTETELCSOPORT_ID, FOLYOSZAMLA_ID, KONYVELES_ID,
    FOLYOSZAMLASTATUS, KOTESSZAM, DATUM, OSSZEG, BASE_OSSZEG)
  values (:IN_KTCS_ID, :NEWF, :KID, :STATUS, :KOTESSZAM, :DATUM, :O, :OB)
  matching (KONYVELESTETELCSOPORT_ID);
  execute procedure SP_FOLYOSZAMLA_OSSZEGEZ(:NEWF);
  if (OLDF is not null and OLDF <> NEWF) then
    execute procedure SP_FOLYOSZAMLA_OSSZEGEZ(:OLDF);
end^

/* FN_FOLYOSZAMLA_SORCSOPORT: the item group of a line (by its economic-event group) whose
   open amount the line moves: none when the line's entry is found and neither of its
   accounts is a customer or supplier account (SZAMLATUKROK.TIPUS 1 or 2) of the entry's
   firm and year; the group also when its entry is not found. */
create or alter function FN_FOLYOSZAMLA_SORCSOPORT (IN_GID integer, IN_T_FKVSZ varchar(15), IN_K_FKVSZ varchar(15))
returns integer
as
  declare variable CS integer;
  declare variable CEG integer;
  declare variable EV integer;
begin
  select G.KONYVELESTETELCSOPORT_ID, K.CEG_ID, K.UZLETIEV_ID from KTETELGAZDESEMCSOPORTOK G
    left join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    left join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    where G.KTETELGAZDESEMCSOPORT_ID = :IN_GID into :CS, :CEG, :EV;
  if (CEG is not null and not exists(select 1 from SZAMLATUKROK where CEG_ID = :CEG and UZLETIEV_ID = :EV
                                     and FOKONYVISZAMLA in (:IN_T_FKVSZ, :IN_K_FKVSZ) and TIPUS in (1, 2))) then
    CS = null;
  return CS;
end^

/* A line moves its item group's open amount only through a customer or supplier account
   (SZAMLATUKROK.TIPUS 1 or 2) of its entry's firm and year, and only by the columns the
   amount is read from: a line on other accounts alone (a net or VAT line), or an update
   that changes none of those columns, leaves the group's row as it is and the group is
   not computed again. A line whose group or entry is not found goes the full way. */
create or alter trigger TR_FSZ_KONYVELESTETELEK for KONYVELESTETELEK
active after insert or update or delete position 10
as
  declare variable CS integer;
  declare variable CSO integer;
begin
  if (updating) then
    if (new.KTETELGAZDESEMCSOPORT_ID = old.KTETELGAZDESEMCSOPORT_ID
        and new.T_FKVSZ is not distinct from old.T_FKVSZ and new.K_FKVSZ is not distinct from old.K_FKVSZ
        and new.OSSZEG_KONYVEL is not distinct from old.OSSZEG_KONYVEL
        and new.OSSZEG_BASE is not distinct from old.OSSZEG_BASE
        and new.OSSZEG_KIEGY is not distinct from old.OSSZEG_KIEGY) then
      exit;
  CS = null;
  CSO = null;
  if (not deleting) then
    CS = FN_FOLYOSZAMLA_SORCSOPORT(new.KTETELGAZDESEMCSOPORT_ID, new.T_FKVSZ, new.K_FKVSZ);
  if (not inserting) then
    CSO = FN_FOLYOSZAMLA_SORCSOPORT(old.KTETELGAZDESEMCSOPORT_ID, old.T_FKVSZ, old.K_FKVSZ);
  if (CS is not null) then
    execute procedure SP_FOLYOSZAMLA_KTCS(:CS);
  if (CSO is not null and CSO is distinct from CS) then
    execute procedure SP_FOLYOSZAMLA_KTCS(:CSO);
end^

create or alter trigger TR_FSZ_KTETELGAZDESEMCSOPORTOK for KTETELGAZDESEMCSOPORTOK
active after update or delete position 10
as
begin
  if (deleting or new.KONYVELESTETELCSOPORT_ID is distinct from old.KONYVELESTETELCSOPORT_ID) then
  begin
    execute procedure SP_FOLYOSZAMLA_KTCS(old.KONYVELESTETELCSOPORT_ID);
    if (not deleting) then
      execute procedure SP_FOLYOSZAMLA_KTCS(new.KONYVELESTETELCSOPORT_ID);
  end
end^

create or alter trigger TR_FSZ_KONYVELESTETELCSOPORTOK for KONYVELESTETELCSOPORTOK
active after insert or update or delete position 10
as
begin
  if (deleting) then
  begin
    delete from FOLYOSZAMLA_ARFDIFF where KONYVELESTETELCSOPORT_ID = old.KONYVELESTETELCSOPORT_ID;
    execute procedure SP_FOLYOSZAMLA_KTCS(old.KONYVELESTETELCSOPORT_ID);
  end
  else if (inserting or new.FSZJELLEG is distinct from old.FSZJELLEG or new.PARTNER_ID is distinct from old.PARTNER_ID
           or new.SZAMLASZAM is distinct from old.SZAMLASZAM or new.KOTESSZAM is distinct from old.KOTESSZAM
           or new.KONYVELPENZNEM_ID is distinct from old.KONYVELPENZNEM_ID
           or new.KIEGYPENZNEM_ID is distinct from old.KIEGYPENZNEM_ID or new.SZ_KELTE is distinct from old.SZ_KELTE
           or new.KONYVELES_ID is distinct from old.KONYVELES_ID) then
    execute procedure SP_FOLYOSZAMLA_KTCS(new.KONYVELESTETELCSOPORT_ID);
end^

create or alter trigger TR_FSZ_KONYVELESEK for KONYVELESEK
active after update position 10
as
  declare variable CS integer;
begin
  if (new.TOROLT is distinct from old.TOROLT or new.CEG_ID is distinct from old.CEG_ID
      or new.UZLETIEV_ID is distinct from old.UZLETIEV_ID) then
    for select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = new.KONYVELES_ID into :CS do
      execute procedure SP_FOLYOSZAMLA_KTCS(:CS);
end^

set term ; ^
