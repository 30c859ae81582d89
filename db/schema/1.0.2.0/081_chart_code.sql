/* Triggers and procedures of the chart of accounts, its balances and the business
   events. A file of its own: Firebird uses the tables of 080_chart.sql only after a
   commit. The program calls the procedures by name; their contracts are given here. */

set term ^ ;

/* The last change of an entry is the database's to keep: the interactive module never
   sends it. The user is the session's USER_ID (set at login), else the value given,
   else 0. */
create trigger KONYVELESEK_BIU for KONYVELESEK
active before insert or update position 0
as
begin
  new.UTOLSOMODTIME = current_timestamp;
  new.UTOLSOMODUSER_ID = coalesce(cast(rdb$get_context('USER_SESSION', 'USER_ID') as integer),
                                  new.UTOLSOMODUSER_ID, 0);
end^

/* An account that ledger lines of its business year use keeps its number and cannot be
   deleted: the lines would point at nothing. (The register checks first and says which
   accounts; this is the guard for every other path.) */
create trigger SZAMLATUKROK_BUD for SZAMLATUKROK
active before update or delete position 0
as
begin
  if (deleting or new.FOKONYVISZAMLA is distinct from old.FOKONYVISZAMLA) then
    if (exists(select 1 from KONYVELESTETELEK t
               join KTETELGAZDESEMCSOPORTOK g on g.KTETELGAZDESEMCSOPORT_ID = t.KTETELGAZDESEMCSOPORT_ID
               join KONYVELESTETELCSOPORTOK c on c.KONYVELESTETELCSOPORT_ID = g.KONYVELESTETELCSOPORT_ID
               join KONYVELESEK k on k.KONYVELES_ID = c.KONYVELES_ID
               where k.UZLETIEV_ID = old.UZLETIEV_ID
                 and (t.T_FKVSZ = old.FOKONYVISZAMLA or t.K_FKVSZ = old.FOKONYVISZAMLA))) then
      exception EXP_ORVENA_EXCEPTION 'A(z) "' || old.FOKONYVISZAMLA || '" főkönyvi számon könyvelés van, ezért nem törölhető és nem módosítható!';
  if (updating) then
    new.UMODDATE = current_timestamp;
end^

/* SP_SZAMLATUKOR_EGYENLEG: the balances of a business year, one row per account number
   that ledger lines use.
   IN_UZLETIEV_ID   the business year (the entries' UZLETIEV_ID);
   IN_PENZNEM_ID    a booking currency, or null;
   IN_ELOROGZITES   0: final entries only, 1: pre-recorded entries too.
   T_BASE / K_BASE  debit / credit totals in the book currency (OSSZEG_BASE);
   T_DEV / K_DEV    debit / credit totals in IN_PENZNEM_ID (OSSZEG_KONYVEL of the item
                    groups booked in that currency, 0 when the account has none; null
                    when no currency is given).
   Deleted entries (TOROLT = 1) do not count; every amount is multiplied by its line's
   EGYENLEGSZORZO. A line with both accounts counts on both. The totals are rounded to
   four decimals. */
create procedure SP_SZAMLATUKOR_EGYENLEG (
  IN_UZLETIEV_ID integer,
  IN_PENZNEM_ID  integer,
  IN_ELOROGZITES smallint)
returns (
  FOKONYVISZAMLA varchar(15),
  T_BASE numeric(18,4),
  K_BASE numeric(18,4),
  T_DEV  numeric(18,4),
  K_DEV  numeric(18,4))
as
begin
  for select x.FKVSZ, cast(sum(x.T_BASE) as numeric(18,4)), cast(sum(x.K_BASE) as numeric(18,4)),
             cast(sum(x.T_DEV) as numeric(18,4)), cast(sum(x.K_DEV) as numeric(18,4))
      from (select t.T_FKVSZ as FKVSZ,
                   t.OSSZEG_BASE * t.EGYENLEGSZORZO as T_BASE,
                   cast(0 as double precision) as K_BASE,
                   iif(c.KONYVELPENZNEM_ID = :IN_PENZNEM_ID, t.OSSZEG_KONYVEL * t.EGYENLEGSZORZO,
                       iif(:IN_PENZNEM_ID is null, null, cast(0 as double precision))) as T_DEV,
                   iif(:IN_PENZNEM_ID is null, null, cast(0 as double precision)) as K_DEV
            from KONYVELESTETELEK t
            join KTETELGAZDESEMCSOPORTOK g on g.KTETELGAZDESEMCSOPORT_ID = t.KTETELGAZDESEMCSOPORT_ID
            join KONYVELESTETELCSOPORTOK c on c.KONYVELESTETELCSOPORT_ID = g.KONYVELESTETELCSOPORT_ID
            join KONYVELESEK k on k.KONYVELES_ID = c.KONYVELES_ID
            where k.UZLETIEV_ID = :IN_UZLETIEV_ID and k.TOROLT = 0
              and (k.ELOROGZITES = 0 or :IN_ELOROGZITES = 1) and t.T_FKVSZ is not null
            union all
            select t.K_FKVSZ,
                   cast(0 as double precision),
                   t.OSSZEG_BASE * t.EGYENLEGSZORZO,
                   iif(:IN_PENZNEM_ID is null, null, cast(0 as double precision)),
                   iif(c.KONYVELPENZNEM_ID = :IN_PENZNEM_ID, t.OSSZEG_KONYVEL * t.EGYENLEGSZORZO,
                       iif(:IN_PENZNEM_ID is null, null, cast(0 as double precision)))
            from KONYVELESTETELEK t
            join KTETELGAZDESEMCSOPORTOK g on g.KTETELGAZDESEMCSOPORT_ID = t.KTETELGAZDESEMCSOPORT_ID
            join KONYVELESTETELCSOPORTOK c on c.KONYVELESTETELCSOPORT_ID = g.KONYVELESTETELCSOPORT_ID
            join KONYVELESEK k on k.KONYVELES_ID = c.KONYVELES_ID
            where k.UZLETIEV_ID = :IN_UZLETIEV_ID and k.TOROLT = 0
              and (k.ELOROGZITES = 0 or :IN_ELOROGZITES = 1) and t.K_FKVSZ is not null) x
      group by x.FKVSZ
      into :FOKONYVISZAMLA, :T_BASE, :K_BASE, :T_DEV, :K_DEV
  do
    suspend;
end^

/* SP_EGYENLEGCHANGE: moves the balance of one account onto another account of the same
   business year: every ledger line of that year (deleted entries included, so that
   nothing stays on the old number) that names the source account on its debit or its
   credit side names the target instead, with the target's key. Both accounts must exist
   and belong to the same firm and year; the same account twice changes nothing. */
create procedure SP_EGYENLEGCHANGE (
  IN_FROM_SZAMLATUKOR_ID integer,
  IN_TO_SZAMLATUKOR_ID   integer)
as
  declare variable FROM_CEG integer;
  declare variable FROM_EV integer;
  declare variable FROM_FKVSZ varchar(15);
  declare variable TO_CEG integer;
  declare variable TO_EV integer;
  declare variable TO_FKVSZ varchar(15);
begin
  select CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA from SZAMLATUKROK where SZAMLATUKOR_ID = :IN_FROM_SZAMLATUKOR_ID
    into :FROM_CEG, :FROM_EV, :FROM_FKVSZ;
  select CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA from SZAMLATUKROK where SZAMLATUKOR_ID = :IN_TO_SZAMLATUKOR_ID
    into :TO_CEG, :TO_EV, :TO_FKVSZ;
  if (FROM_FKVSZ is null or TO_FKVSZ is null) then
    exception EXP_ORVENA_EXCEPTION 'Az egyenleg átterheléséhez megadott főkönyvi szám nem létezik!';
  if (FROM_CEG is distinct from TO_CEG or FROM_EV <> TO_EV) then
    exception EXP_ORVENA_EXCEPTION 'Egyenleget csak ugyanannak a cégnek és üzleti évnek a főkönyvi számai között lehet átterhelni!';
  if (IN_FROM_SZAMLATUKOR_ID = IN_TO_SZAMLATUKOR_ID) then
    exit;
  update KONYVELESTETELEK t set t.T_FKVSZ = :TO_FKVSZ, t.T_FKVSZ_ID = :IN_TO_SZAMLATUKOR_ID
  where t.T_FKVSZ = :FROM_FKVSZ
    and exists(select 1 from KTETELGAZDESEMCSOPORTOK g
               join KONYVELESTETELCSOPORTOK c on c.KONYVELESTETELCSOPORT_ID = g.KONYVELESTETELCSOPORT_ID
               join KONYVELESEK k on k.KONYVELES_ID = c.KONYVELES_ID
               where g.KTETELGAZDESEMCSOPORT_ID = t.KTETELGAZDESEMCSOPORT_ID and k.UZLETIEV_ID = :FROM_EV);
  update KONYVELESTETELEK t set t.K_FKVSZ = :TO_FKVSZ, t.K_FKVSZ_ID = :IN_TO_SZAMLATUKOR_ID
  where t.K_FKVSZ = :FROM_FKVSZ
    and exists(select 1 from KTETELGAZDESEMCSOPORTOK g
               join KONYVELESTETELCSOPORTOK c on c.KONYVELESTETELCSOPORT_ID = g.KONYVELESTETELCSOPORT_ID
               join KONYVELESEK k on k.KONYVELES_ID = c.KONYVELES_ID
               where g.KTETELGAZDESEMCSOPORT_ID = t.KTETELGAZDESEMCSOPORT_ID and k.UZLETIEV_ID = :FROM_EV);
end^

/* SP_SZAMLATUKOR_UJALABONTAS: a new automatic sub-account under account X
   (IN_SZAMLATUKOR_ID); returns its number. Runs in the caller's transaction, which
   commits or rolls back the whole.
   The number: the candidate is X || '1'. M is the greatest number of X's firm and year
   that starts with X, cut to length(X) + 1 characters when that shorter number exists
   (so that a deeper sub-account does not count). When the candidate does not exist it
   is taken; otherwise, when the last digit of M is below 9, M with that digit raised by
   one (M + 1, leading zeros kept), else M || '1'. A number longer than 15 characters is
   refused.
   The new account is postable and copies X's type, VAT type, product flag, names (the
   Hungarian one gets " másolat"), balance-sheet and secondary accounts and last change.
   X's balance moves onto it (SP_EGYENLEGCHANGE) and X becomes a main account. */
create procedure SP_SZAMLATUKOR_UJALABONTAS (
  IN_SZAMLATUKOR_ID integer)
returns (
  OUT_NEWFKVSZ varchar(15))
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable X varchar(15);
  declare variable M varchar(15);
  declare variable CAND varchar(16);
  declare variable NEWFKVSZ varchar(16);
  declare variable NEWID integer;
  declare variable LASTDIGIT char(1);
begin
  select CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA from SZAMLATUKROK where SZAMLATUKOR_ID = :IN_SZAMLATUKOR_ID
    into :CEG, :EV, :X;
  if (X is null) then
    exception EXP_ORVENA_EXCEPTION 'Az alábontandó főkönyvi szám nem létezik!';
  /* Lock X first: a second user on the same account meets a lock conflict here. */
  update SZAMLATUKROK set JELLEG = JELLEG where SZAMLATUKOR_ID = :IN_SZAMLATUKOR_ID;

  CAND = X || '1';
  select max(FOKONYVISZAMLA) from SZAMLATUKROK
  where CEG_ID is not distinct from :CEG and UZLETIEV_ID = :EV and FOKONYVISZAMLA starting with :X
    into :M;
  if (M is not null and char_length(M) > char_length(X) + 1 and
      exists(select 1 from SZAMLATUKROK where CEG_ID is not distinct from :CEG and UZLETIEV_ID = :EV
             and FOKONYVISZAMLA = left(:M, char_length(:X) + 1))) then
    M = left(M, char_length(X) + 1);
  if (M is null or not exists(select 1 from SZAMLATUKROK where CEG_ID is not distinct from :CEG
                              and UZLETIEV_ID = :EV and FOKONYVISZAMLA = :CAND)) then
    NEWFKVSZ = CAND;
  else
  begin
    LASTDIGIT = right(M, 1);
    if (LASTDIGIT between '0' and '8') then
      NEWFKVSZ = left(M, char_length(M) - 1) || ascii_char(ascii_val(LASTDIGIT) + 1);
    else
      NEWFKVSZ = M || '1';
  end
  if (char_length(NEWFKVSZ) > 15) then
    exception EXP_ORVENA_EXCEPTION 'Az új főkönyvi szám hosszabb lenne 15 karakternél!';

  NEWID = gen_id(GEN_SZAMLATUKOR_ID, 1);
  insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, AFATIPUS,
                            MEGNEVEZES_HU, MEGNEVEZES_EN, MEGNEVEZES_DE, MEGNEVEZES_FR, MERLEGSORSZAMLA,
                            MASODLAGOSSZAMLA, UMODDATE, TERMEKFKVSZ, ELOLEG_ADOTT, ELOLEG_KAPOTT)
  select :NEWID, CEG_ID, UZLETIEV_ID, :NEWFKVSZ, 1, TIPUS, AFATIPUS,
         left(MEGNEVEZES_HU, 142) || ' másolat', MEGNEVEZES_EN, MEGNEVEZES_DE, MEGNEVEZES_FR, MERLEGSORSZAMLA,
         MASODLAGOSSZAMLA, UMODDATE, TERMEKFKVSZ, 0, 0
  from SZAMLATUKROK where SZAMLATUKOR_ID = :IN_SZAMLATUKOR_ID;
  execute procedure SP_EGYENLEGCHANGE(:IN_SZAMLATUKOR_ID, :NEWID);
  update SZAMLATUKROK set JELLEG = 0 where SZAMLATUKOR_ID = :IN_SZAMLATUKOR_ID;
  OUT_NEWFKVSZ = NEWFKVSZ;
  suspend;
end^

/* SP_COPYGAZDESEM: copies a business event with all its lines into the firm
   IN_CEG_ID and business year IN_UZLETIEV_ID; returns the new event's key.
   Names are unique within a year: when the name is taken there, the copy is named
   "<name> másolat", then "<name> másolat 2", 3, ... The journal stays when the year is
   the same; in another year the journal of that year with the same name and journal
   type is taken, else none. The copy is created today. */
create procedure SP_COPYGAZDESEM (
  IN_GAZDESEM_ID integer,
  IN_CEG_ID      integer,
  IN_UZLETIEV_ID integer)
returns (
  OUT_GAZDESEM_ID integer)
as
  declare variable NEV varchar(60);
  declare variable BASE varchar(60);
  declare variable SRC_EV integer;
  declare variable NAPLO integer;
  declare variable NAPLOTIPUS integer;
  declare variable I integer;
  declare variable L_AFAKULCS integer;
  declare variable L_AFABONTAS integer;
  declare variable L_ERTEK numeric(18,4);
  declare variable L_T varchar(15);
  declare variable L_K varchar(15);
  declare variable L_MSZ integer;
  declare variable L_KH integer;
  declare variable L_KV integer;
begin
  select MEGNEVEZES, UZLETIEV_ID, NAPLO_ID, NAPLOTIPUS_ID from GAZDASAGIESEMENYEK
  where GAZDASAGIESEMENY_ID = :IN_GAZDESEM_ID
    into :BASE, :SRC_EV, :NAPLO, :NAPLOTIPUS;
  if (BASE is null) then
    exception EXP_ORVENA_EXCEPTION 'A másolandó gazdasági esemény nem létezik!';
  NEV = BASE;
  I = 1;
  while (exists(select 1 from GAZDASAGIESEMENYEK where UZLETIEV_ID = :IN_UZLETIEV_ID and MEGNEVEZES = :NEV)) do
  begin
    if (I = 1) then
      NEV = left(BASE, 52) || ' másolat';
    else
      NEV = left(BASE, 48) || ' másolat ' || I;
    I = I + 1;
  end
  if (SRC_EV <> IN_UZLETIEV_ID and NAPLO is not null) then
    NAPLO = (select first 1 n2.NAPLO_ID from NAPLOK n1 join NAPLOK n2 on n2.MEGNEVEZES = n1.MEGNEVEZES
             and n2.NAPLOTIPUS_ID = n1.NAPLOTIPUS_ID
             where n1.NAPLO_ID = :NAPLO and n2.UZLETIEV_ID = :IN_UZLETIEV_ID and n2.CEG_ID = :IN_CEG_ID);

  OUT_GAZDESEM_ID = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
  insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, NAPLO_ID, UZLETIEV_ID,
                                  FSZJELLEG, PARTNER_ID, FIZETESIMOD_ID, PERCENTMODE, LEIRAS, AFATIPUS, CREATED,
                                  PENZNEM_ID)
  select :OUT_GAZDESEM_ID, :IN_CEG_ID, :NEV, NAPLOTIPUS_ID, :NAPLO, :IN_UZLETIEV_ID, FSZJELLEG, PARTNER_ID,
         FIZETESIMOD_ID, PERCENTMODE, LEIRAS, AFATIPUS, current_date, PENZNEM_ID
  from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = :IN_GAZDESEM_ID;
  /* One by one in key order, so that the copy's lines keep the order of entry. */
  for select AFAKULCS_ID, AFABONTAS_ID, ERTEK, T_FKVSZ, K_FKVSZ, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID,
             GYKOD_KOLTSEGVISELO_ID
      from GAZDASAGIESEMENYTETELEK where GAZDASAGIESEMENY_ID = :IN_GAZDESEM_ID
      order by GAZDASAGIESEMENYTETEL_ID
      into :L_AFAKULCS, :L_AFABONTAS, :L_ERTEK, :L_T, :L_K, :L_MSZ, :L_KH, :L_KV
  do
    insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, AFAKULCS_ID, AFABONTAS_ID,
                                         ERTEK, T_FKVSZ, K_FKVSZ, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID,
                                         GYKOD_KOLTSEGVISELO_ID)
    values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :OUT_GAZDESEM_ID, :L_AFAKULCS, :L_AFABONTAS, :L_ERTEK, :L_T,
            :L_K, :L_MSZ, :L_KH, :L_KV);
  suspend;
end^

set term ; ^
