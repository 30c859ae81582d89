/* Products and product groups: the code.

   Every firm has two groups with negative keys made with the firm: the root group, which
   stands for all products (key -(2 * CEG_ID - 1), NEMBESOROLT 0), and below it the group
   of unclassified products (key -(2 * CEG_ID), NEMBESOROLT 1). The keys follow from the
   firm's key, so they never meet the generator's positive keys nor another firm's.

   A product stored without an article number while the session's
   "FirmConfig\AutoItemNumber" is 1 gets the firm's next numeric article number (the
   highest all-digit one + 1). MODOSITVA is the time of every change; MODOSITOTTA_ID is
   the session's "AppConfig\CurrentUserID" when the program set it, else what the program
   wrote. */
set term ^ ;

create or alter procedure SP_CREATE_TERMEKCSOPORTOK (IN_CEG_ID integer)
as
begin
  if (not exists(select 1 from TERMEKCSOPORTOK where TERMEKCSOPORT_ID = -(2 * :IN_CEG_ID - 1))) then
    insert into TERMEKCSOPORTOK (TERMEKCSOPORT_ID, MEGNEVEZES, PARENT_ID, CEG_ID, NEMBESOROLT)
      values (-(2 * :IN_CEG_ID - 1), 'Minden termék', null, :IN_CEG_ID, 0);
  if (not exists(select 1 from TERMEKCSOPORTOK where TERMEKCSOPORT_ID = -(2 * :IN_CEG_ID))) then
    insert into TERMEKCSOPORTOK (TERMEKCSOPORT_ID, MEGNEVEZES, PARENT_ID, CEG_ID, NEMBESOROLT)
      values (-(2 * :IN_CEG_ID), 'Nem besorolt termékek', -(2 * :IN_CEG_ID - 1), :IN_CEG_ID, 1);
end^

create or alter trigger CEGEK_AI_TERMEKCSOPORT for CEGEK
active after insert position 10
as
begin
  execute procedure SP_CREATE_TERMEKCSOPORTOK(new.CEG_ID);
end^

create or alter trigger TERMEKEK_BIU for TERMEKEK
active before insert or update position 0
as
declare variable USER_ID varchar(255);
declare variable NEXT_NR bigint;
begin
  new.MODOSITVA = current_timestamp;
  USER_ID = rdb$get_context('USER_SESSION', 'AppConfig\CurrentUserID');
  if (USER_ID similar to '[0-9]{1,9}') then
    new.MODOSITOTTA_ID = cast(USER_ID as integer);
  if (inserting and coalesce(trim(new.CIKKSZAM), '') = ''
      and rdb$get_context('USER_SESSION', 'FirmConfig\AutoItemNumber') = '1') then
  begin
    select coalesce(max(CIKKSZAM_COMP), 0) + 1 from TERMEKEK where CEG_ID is not distinct from new.CEG_ID
      into :NEXT_NR;
    new.CIKKSZAM = cast(NEXT_NR as varchar(20));
  end
end^

/* A group and every group below it (the product list shows the products of all of them). */
create or alter procedure SP_TERMEKCSOPORT_ALCSOPORTOK (IN_TERMEKCSOPORT_ID integer)
returns (TERMEKCSOPORT_ID integer)
as
begin
  for with recursive CS as (
        select G.TERMEKCSOPORT_ID from TERMEKCSOPORTOK G where G.TERMEKCSOPORT_ID = :IN_TERMEKCSOPORT_ID
        union all
        select G.TERMEKCSOPORT_ID from TERMEKCSOPORTOK G join CS on G.PARENT_ID = CS.TERMEKCSOPORT_ID)
      select TERMEKCSOPORT_ID from CS
      into :TERMEKCSOPORT_ID do
    suspend;
end^

/* Moves a product into a group; with IN_OLD_TERMEKCSOPORT_ID given only while it is
   still in that group. */
create or alter procedure SP_CHANGE_TERMEKCSOPORT (
  IN_NEW_TERMEKCSOPORT_ID integer, IN_TERMEK_ID integer, IN_OLD_TERMEKCSOPORT_ID integer)
as
begin
  update TERMEKEK set TERMEKCSOPORT_ID = :IN_NEW_TERMEKCSOPORT_ID
  where TERMEK_ID = :IN_TERMEK_ID
    and (:IN_OLD_TERMEKCSOPORT_ID is null or TERMEKCSOPORT_ID is not distinct from :IN_OLD_TERMEKCSOPORT_ID);
end^

set term ; ^
