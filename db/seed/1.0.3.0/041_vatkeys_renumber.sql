/* A database made before the VAT keys took the exchange files' ids gets them here, in one
   step: 27 % 9 -> 11, 18 % 7 -> 3, 5 % 6 -> 4, TAM 5 -> 7, AAM 4 -> 6 (the program's
   AfaKulcs::ElsoSzamozas::Atszamozas), and every column
   that holds a key follows (SP_AFAKULCS_HIVATKOZASOK: invoice, delivery and stock lines,
   products, ledger lines, economic-event lines, petty-cash and interest-letter lines, the
   VAT breakdowns' keys), and the business years with posting settings are listed for the
   program to renumber their breakdowns (AFAKULCS_ATSZAMOZAS_EVEK). The keys trade places
   (4 and 6), so each moves first to a temporary key -1000 - new id, a copy of its row, and
   from there to its new id; the rows stay the same apart from their ids; 043 then adds the
   keys the first seed lacked.
   Nothing happens when the keys already have the new ids. */
set term ^;
execute block
as
  declare variable COLS varchar(8000) = '';
  declare variable F varchar(63);
  declare variable R varchar(63);
  declare variable REGI_ID integer;
  declare variable UJ_ID integer;
begin
  if ((select REGI from SP_AFAKULCS_REGI_SZAMOZAS) = 0) then exit;
  if (exists(select 1 from AFAKULCSOK where AFAKULCS_ID in (-1011, -1003, -1004, -1007, -1006, 3))) then
    exception EXP_ORVENA_EXCEPTION 'Az áfakulcsok átszámozása nem lehetséges: a -1011, -1003, -1004, -1007, -1006 vagy 3 azonosító már foglalt!';

  for select trim(F.RDB$FIELD_NAME) from RDB$RELATION_FIELDS F
      join RDB$FIELDS D on D.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE
      where F.RDB$RELATION_NAME = 'AFAKULCSOK' and F.RDB$FIELD_NAME <> 'AFAKULCS_ID' and D.RDB$COMPUTED_BLR is null
      order by F.RDB$FIELD_POSITION
      into :F do
    COLS = COLS || ', "' || F || '"';

  /* old id -> temporary id */
  for select REGI_ID, UJ_ID from (
        select 9 as REGI_ID, 11 as UJ_ID from RDB$DATABASE union all
        select 7, 3 from RDB$DATABASE union all
        select 6, 4 from RDB$DATABASE union all
        select 5, 7 from RDB$DATABASE union all
        select 4, 6 from RDB$DATABASE)
      where exists(select 1 from AFAKULCSOK A where A.AFAKULCS_ID = REGI_ID)
      into :REGI_ID, :UJ_ID do
  begin
    execute statement 'insert into AFAKULCSOK (AFAKULCS_ID' || COLS || ') select ' || (-1000 - UJ_ID) || COLS ||
      ' from AFAKULCSOK where AFAKULCS_ID = ' || REGI_ID;
    for select RELATION_NAME, FIELD_NAME from SP_AFAKULCS_HIVATKOZASOK into :R, :F do
      execute statement 'update "' || R || '" set "' || F || '" = ' || (-1000 - UJ_ID) || ' where "' || F || '" = ' || REGI_ID;
    delete from AFAKULCSOK where AFAKULCS_ID = :REGI_ID;
  end

  /* temporary id -> new id */
  for select AFAKULCS_ID from AFAKULCSOK where AFAKULCS_ID in (-1011, -1003, -1004, -1007, -1006) into :REGI_ID do
  begin
    UJ_ID = -1000 - REGI_ID;
    execute statement 'insert into AFAKULCSOK (AFAKULCS_ID' || COLS || ') select ' || UJ_ID || COLS ||
      ' from AFAKULCSOK where AFAKULCS_ID = ' || REGI_ID;
    for select RELATION_NAME, FIELD_NAME from SP_AFAKULCS_HIVATKOZASOK into :R, :F do
      execute statement 'update "' || R || '" set "' || F || '" = ' || UJ_ID || ' where "' || F || '" = ' || REGI_ID;
    delete from AFAKULCSOK where AFAKULCS_ID = :REGI_ID;
  end

  update AFAKULCSOK set KEZDETE = '2012-01-01' where AFAKULCS_ID = 11 and KEZDETE is null;
  update AFAKULCSOK set KEZDETE = '2009-07-01' where AFAKULCS_ID = 3 and KEZDETE is null;

  /* the years whose stored posting settings the program renumbers after connecting */
  insert into AFAKULCS_ATSZAMOZAS_EVEK (UZLETIEV_ID)
    select U.UZLETIEV_ID from UZLETIEVEK U
    where U.PARAMETERS is not null
      and not exists(select 1 from AFAKULCS_ATSZAMOZAS_EVEK E where E.UZLETIEV_ID = U.UZLETIEV_ID);
end^
set term ;^
