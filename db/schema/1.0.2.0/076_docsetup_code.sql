/* Journals and business years: the serial-counter row of every journal and the guarded
   cascade of a business-year delete. */

set term ^ ;

/* Every journal has its serial counter, starting at 0. */
create or alter trigger NAPLOK_AI_SORSZAM for NAPLOK
active after insert position 0
as
begin
  insert into NAPLOSORSZAMOK (NAPLO_ID, SORSZAM)
  select new.NAPLO_ID, 0 from RDB$DATABASE
  where not exists (select 1 from NAPLOSORSZAMOK where NAPLO_ID = new.NAPLO_ID);
end^

/* Deleting a business year.
   Refused, whatever the session says, when
     - the year is closed ("Az üzleti év le van zárva!"),
     - one of its journals has a posted serial number ("Az üzleti év naplóiban könyvelés van!"),
     - petty-cash vouchers belong to it ("Az üzleti évhez pénztárbizonylatok tartoznak!").
   The year's set-up rows (its journals with their counters and its business events with
   their lines) go with it only while the session variable ENABLESZAMLATUKORCASCADEDELETE
   is 1, which the business-year register sets around its own delete; any other delete of
   a year that still has such rows is refused ("Az üzleti évhez naplók vagy gazdasági
   események tartoznak!"). The chart of accounts of the year joins this cascade when its
   table is added. */
create or alter trigger UZLETIEVEK_BD_CASCADE for UZLETIEVEK
active before delete position 0
as
begin
  if (old.LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'Az üzleti év le van zárva!';
  if (exists(select 1 from NAPLOK N join NAPLOSORSZAMOK S on S.NAPLO_ID = N.NAPLO_ID
             where N.UZLETIEV_ID = old.UZLETIEV_ID and S.SORSZAM > 0)) then
    exception EXP_ORVENA_EXCEPTION 'Az üzleti év naplóiban könyvelés van!';
  if (exists(select 1 from PENZTARBIZONYLATOK where UZLETIEV_ID = old.UZLETIEV_ID)) then
    exception EXP_ORVENA_EXCEPTION 'Az üzleti évhez pénztárbizonylatok tartoznak!';
  if (coalesce(rdb$get_context('USER_SESSION', 'ENABLESZAMLATUKORCASCADEDELETE'), '') = '1') then
  begin
    delete from GAZDASAGIESEMENYEK where UZLETIEV_ID = old.UZLETIEV_ID;
    delete from NAPLOK where UZLETIEV_ID = old.UZLETIEV_ID;
  end
  else if (exists(select 1 from NAPLOK where UZLETIEV_ID = old.UZLETIEV_ID)
           or exists(select 1 from GAZDASAGIESEMENYEK where UZLETIEV_ID = old.UZLETIEV_ID)) then
    exception EXP_ORVENA_EXCEPTION 'Az üzleti évhez naplók vagy gazdasági események tartoznak!';
end^

set term ; ^
