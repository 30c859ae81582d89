/* The copies behind the balance-sheet templates and statements.

   SP_MERLEG_COPYSCHEMA (IN_CEG_ID, IN_MERLEGSABLON_ID) returns (OUT_MERLEGSABLON_ID):
   a copy of the template for the firm, named with " másolat" appended (cut to 80
   characters), of the same type, remark and kind, not deleted, with a new version, and
   all its rows with new keys in ORDERNO order. Null when the template does not exist.

   SP_MERLEG_COPYSCHEMATOMERLEG (IN_CEG_ID, IN_UZLETIEV_ID, IN_MERLEGSABLON_ID, IN_USER_ID)
   returns (OUT_MERLEG_ID): a statement of the template for the firm's business year, its
   period the whole year, rounded to thousands, made now by the user, not a base
   statement, of the template's current version; one row per template row with null
   current-year figures. The previous-year columns come from the previous business year
   (the firm's year with the latest end before this year's start): ELOZOEV from the
   closed base statement (NYITO 1) of the same template there (the latest one),
   ELOZOEVMOD from that year's closed correcting statement of the same template (NYITO 0,
   closed no earlier than the base statement, its period covering the base statement's;
   the one with the highest id); 0 where there is none.

   SP_MERLEG_UPDATESCHEMA (IN_MERLEG_ID): the statement takes its template's current
   version and gets a row, in ORDERNO order, for every template row it lacks. */

set term ^ ;

create or alter procedure SP_MERLEG_COPYSCHEMA (IN_CEG_ID integer, IN_MERLEGSABLON_ID integer)
returns (OUT_MERLEGSABLON_ID integer)
as
begin
  OUT_MERLEGSABLON_ID = null;
  if (not exists(select 1 from MERLEGSABLONOK where MERLEGSABLON_ID = :IN_MERLEGSABLON_ID)) then
  begin
    suspend;
    exit;
  end
  OUT_MERLEGSABLON_ID = gen_id(GEN_MERLEGSABLON_ID, 1);
  insert into MERLEGSABLONOK (MERLEGSABLON_ID, MERLEGSABLONTIPUS_ID, CEG_ID, MERLEGSABLON_MEGNEV, MEGJEGYZES, EREDMENY,
                              TOROLT, MERLEGSABLONVER_ID)
    select :OUT_MERLEGSABLON_ID, S.MERLEGSABLONTIPUS_ID, :IN_CEG_ID, left(S.MERLEGSABLON_MEGNEV || ' másolat', 80),
           S.MEGJEGYZES, S.EREDMENY, 0, gen_id(GEN_MERLEGSABLONVER_ID, 1)
    from MERLEGSABLONOK S where S.MERLEGSABLON_ID = :IN_MERLEGSABLON_ID;
  insert into MERLEGSABLONSOROK (MERLEGSABLONSOR_ID, MERLEGSABLON_ID, AZONOSITO, SORSZAM, SZINT, MERLEGSOR_MEGNEV, KEPLET,
                                 ORDERNO)
    select gen_id(GEN_MERLEGSABLONSOR_ID, 1), :OUT_MERLEGSABLON_ID, R.AZONOSITO, R.SORSZAM, R.SZINT, R.MERLEGSOR_MEGNEV,
           R.KEPLET, R.ORDERNO
    from MERLEGSABLONSOROK R where R.MERLEGSABLON_ID = :IN_MERLEGSABLON_ID
    order by R.ORDERNO, R.MERLEGSABLONSOR_ID;
  suspend;
end^

create or alter procedure SP_MERLEG_COPYSCHEMATOMERLEG (IN_CEG_ID integer, IN_UZLETIEV_ID integer,
  IN_MERLEGSABLON_ID integer, IN_USER_ID integer)
returns (OUT_MERLEG_ID integer)
as
  declare variable KEZDETE date;
  declare variable VEGE date;
  declare variable ELOZOEV_ID integer;
  declare variable ALAP_ID integer;
  declare variable KORR_ID integer;
begin
  OUT_MERLEG_ID = null;
  select KEZDETE, VEGE from UZLETIEVEK where UZLETIEV_ID = :IN_UZLETIEV_ID into :KEZDETE, :VEGE;
  if (KEZDETE is null or not exists(select 1 from MERLEGSABLONOK where MERLEGSABLON_ID = :IN_MERLEGSABLON_ID)) then
  begin
    suspend;
    exit;
  end
  select first 1 UZLETIEV_ID from UZLETIEVEK
  where CEG_ID = :IN_CEG_ID and VEGE < :KEZDETE order by VEGE desc into :ELOZOEV_ID;
  if (ELOZOEV_ID is not null) then
  begin
    select first 1 M.MERLEG_ID from MERLEGEK M
    where M.UZLETIEV_ID = :ELOZOEV_ID and M.MERLEGSABLON_ID = :IN_MERLEGSABLON_ID and M.NYITO = 1
      and M.LEZARVA is not null
    order by M.LEZARVA desc, M.MERLEG_ID desc into :ALAP_ID;
    if (ALAP_ID is not null) then
      select first 1 K.MERLEG_ID from MERLEGEK K join MERLEGEK A on A.MERLEG_ID = :ALAP_ID
      where K.UZLETIEV_ID = :ELOZOEV_ID and K.MERLEGSABLON_ID = :IN_MERLEGSABLON_ID and K.NYITO = 0
        and K.LEZARVA is not null and K.LEZARVA >= A.LEZARVA and K.KEZDETE <= A.KEZDETE and K.VEGE >= A.VEGE
      order by K.MERLEG_ID desc into :KORR_ID;
  end
  OUT_MERLEG_ID = gen_id(GEN_MERLEG_ID, 1);
  insert into MERLEGEK (MERLEG_ID, MERLEGSABLON_ID, MERLEGSABLONVER_ID, CEG_ID, UZLETIEV_ID, KEZDETE, VEGE, KEREKITES,
                        KESZULT, KESZITETTE_USER_ID, NYITO)
    select :OUT_MERLEG_ID, S.MERLEGSABLON_ID, S.MERLEGSABLONVER_ID, :IN_CEG_ID, :IN_UZLETIEV_ID, :KEZDETE, :VEGE, -3,
           current_timestamp, :IN_USER_ID, 0
    from MERLEGSABLONOK S where S.MERLEGSABLON_ID = :IN_MERLEGSABLON_ID;
  insert into MERLEGSOROK (MERLEGSOR_ID, MERLEG_ID, MERLEGSABLONSOR_ID, KEZZELMEGADVA, ELOZOEV, ELOZOEVMOD, TARGYEV,
                           TARGYEVMOD)
    select gen_id(GEN_MERLEGSOR_ID, 1), :OUT_MERLEG_ID, R.MERLEGSABLONSOR_ID, 0,
           coalesce((select first 1 A.TARGYEVMOD from MERLEGSOROK A
                     where A.MERLEG_ID = :ALAP_ID and A.MERLEGSABLONSOR_ID = R.MERLEGSABLONSOR_ID), 0),
           coalesce((select first 1 K.TARGYEVMOD from MERLEGSOROK K
                     where K.MERLEG_ID = :KORR_ID and K.MERLEGSABLONSOR_ID = R.MERLEGSABLONSOR_ID), 0),
           null, null
    from MERLEGSABLONSOROK R where R.MERLEGSABLON_ID = :IN_MERLEGSABLON_ID
    order by R.ORDERNO, R.MERLEGSABLONSOR_ID;
  suspend;
end^

create or alter procedure SP_MERLEG_UPDATESCHEMA (IN_MERLEG_ID integer)
as
begin
  update MERLEGEK M set M.MERLEGSABLONVER_ID =
    (select S.MERLEGSABLONVER_ID from MERLEGSABLONOK S where S.MERLEGSABLON_ID = M.MERLEGSABLON_ID)
  where M.MERLEG_ID = :IN_MERLEG_ID;
  insert into MERLEGSOROK (MERLEGSOR_ID, MERLEG_ID, MERLEGSABLONSOR_ID, KEZZELMEGADVA)
    select gen_id(GEN_MERLEGSOR_ID, 1), :IN_MERLEG_ID, R.MERLEGSABLONSOR_ID, 0
    from MERLEGEK M join MERLEGSABLONSOROK R on R.MERLEGSABLON_ID = M.MERLEGSABLON_ID
    where M.MERLEG_ID = :IN_MERLEG_ID
      and not exists(select 1 from MERLEGSOROK X where X.MERLEG_ID = M.MERLEG_ID
                     and X.MERLEGSABLONSOR_ID = R.MERLEGSABLONSOR_ID)
    order by R.ORDERNO, R.MERLEGSABLONSOR_ID;
end^

set term ; ^
