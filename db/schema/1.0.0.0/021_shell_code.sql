/* Triggers and procedures of the application shell (on the tables of 020_shell.sql, in
   a file of their own because Firebird uses new tables only after a commit). */

set term ^ ;

create trigger USERS_BI for USERS
active before insert position 0
as
begin
  if (new.USER_ID is null) then
    new.USER_ID = next value for GEN_USER_ID;
end^

/* The administrator stays. */
create trigger USERS_BD for USERS
active before delete position 0
as
begin
  if (old.USER_ID = 1) then
    exception EXP_ORVENA_EXCEPTION 'Az adminisztrátor nem törölhető!';
end^

create trigger USERS_BU for USERS
active before update position 0
as
begin
  if (old.USER_ID = 1 and new.TOROLT = 1) then
    exception EXP_ORVENA_EXCEPTION 'Az adminisztrátor nem törölhető!';
end^

/* The session belongs to the connection that writes it, whatever the insert names. */
create trigger LOGINLOGS_BI for LOGINLOGS
active before insert position 0
as
begin
  new.CONNECTION_ID = current_connection;
  if (new.LOGIN_TIME is null) then
    new.LOGIN_TIME = current_timestamp;
end^

create trigger GROUPS_BI for GROUPS
active before insert position 0
as
begin
  if (new.GROUP_ID is null) then
    new.GROUP_ID = next value for GEN_GROUP_ID;
end^

create trigger USER_FIRMS_BI for USER_FIRMS
active before insert position 0
as
begin
  if (new.USER_FIRMS_ID is null) then
    new.USER_FIRMS_ID = next value for GEN_USER_FIRMS_ID;
end^

create trigger NAPLO_KONYVLOCK_BI for NAPLO_KONYVLOCK
active before insert or update position 0
as
begin
  if (new.CONNECTION_ID is null) then
    new.CONNECTION_ID = current_connection;
end^

/* Sets a value of this connection's user-session context (rdb$get_context('USER_SESSION',
   name) reads it back); a null value removes the name. Names are up to 80 characters,
   values up to 255 (the context's own limits). */
create procedure SP_SET_USERSESSIONCONTEXT (
  IN_CONTEXTNAME varchar(80),
  IN_VALUE       varchar(255))
as
  declare variable EXISTED integer;
begin
  EXISTED = rdb$set_context('USER_SESSION', :IN_CONTEXTNAME, :IN_VALUE);
end^

/* The effective rights of a user, one row per right code: where the user has a row of
   his own (USER_RIGHTS) its value stands, whatever the groups give; otherwise the values
   of all groups the user is a member of are combined bit by bit (OR). Null values count
   as 0. Rows come ordered by the right code. */
create procedure SP_SELECT_USER_RIGHTS (IN_USER_ID integer)
returns (OUT_RIGHT_ID integer, OUT_RIGHT_VALUE integer)
as
  declare variable R integer;
  declare variable V integer;
  declare variable OWN smallint;
  declare variable CUR integer;
  declare variable ACC integer;
begin
  CUR = null;
  ACC = 0;
  for select X.RIGHT_ID, X.RIGHT_VALUE, X.OWN from (
        select UR.RIGHT_ID, coalesce(UR.RIGHT_VALUE, 0) as RIGHT_VALUE, 1 as OWN
        from USER_RIGHTS UR
        where UR.USER_ID = :IN_USER_ID
        union all
        select GR.RIGHT_ID, coalesce(GR.RIGHT_VALUE, 0), 0
        from GROUP_MEMBERS GM
        join GROUP_RIGHTS GR on GR.GROUP_ID = GM.GROUP_ID
        where GM.USER_ID = :IN_USER_ID
          and not exists (select 1 from USER_RIGHTS U2
                          where U2.USER_ID = :IN_USER_ID and U2.RIGHT_ID = GR.RIGHT_ID)) X
      order by X.RIGHT_ID
      into :R, :V, :OWN
  do
  begin
    if (CUR is not null and R <> CUR) then
    begin
      OUT_RIGHT_ID = CUR;
      OUT_RIGHT_VALUE = ACC;
      suspend;
      ACC = 0;
    end
    CUR = R;
    ACC = bin_or(ACC, V);
  end
  if (CUR is not null) then
  begin
    OUT_RIGHT_ID = CUR;
    OUT_RIGHT_VALUE = ACC;
    suspend;
  end
end^

/* Gives a user a right value of his own (overriding the groups); a row the user already
   has for the code takes the new value. A null value stands for no bits. */
create procedure SP_INS_USER_RIGHT (
  IN_USER_ID     integer,
  IN_RIGHT_ID    integer,
  IN_RIGHT_VALUE integer)
as
begin
  update or insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE)
  values (:IN_USER_ID, :IN_RIGHT_ID, coalesce(:IN_RIGHT_VALUE, 0))
  matching (USER_ID, RIGHT_ID);
end^

/* Takes a user's own value of a right away, so the groups' values apply again; nothing
   happens when the user has none. */
create procedure SP_DEL_USER_RIGHT (
  IN_USER_ID  integer,
  IN_RIGHT_ID integer)
as
begin
  delete from USER_RIGHTS where USER_ID = :IN_USER_ID and RIGHT_ID = :IN_RIGHT_ID;
end^

set term ; ^

grant execute on procedure SP_SET_USERSESSIONCONTEXT to public;
grant execute on procedure SP_SELECT_USER_RIGHTS to public;
grant execute on procedure SP_INS_USER_RIGHT to public;
grant execute on procedure SP_DEL_USER_RIGHT to public;
