/* Failed logins per login name, kept in the database so that ending and restarting the
   program does not give a name fresh attempts. LOGIN_NAME is upper-cased (two spellings
   that differ only in case count together). A counter whose last failure lies further
   back than the lock period counts as 0 again; a successful login deletes the row. */
create table LOGIN_FAILURES (
  LOGIN_NAME   varchar(20) not null,
  FAIL_COUNT   integer default 0 not null,
  LAST_FAILURE timestamp,
  constraint PK_LOGIN_FAILURES primary key (LOGIN_NAME)
);

commit;

set term ^ ;

/* The failures of a name that still count (0 when none, or when the last one is more
   than IN_LOCK_MINUTES minutes old). */
create procedure SP_LOGIN_FAILCOUNT (
  IN_LOGIN_NAME   varchar(20),
  IN_LOCK_MINUTES integer)
returns (OUT_FAIL_COUNT integer)
as
  declare variable LAST_FAILURE timestamp;
begin
  OUT_FAIL_COUNT = 0;
  select F.FAIL_COUNT, F.LAST_FAILURE from LOGIN_FAILURES F
  where F.LOGIN_NAME = upper(trim(:IN_LOGIN_NAME))
  into :OUT_FAIL_COUNT, :LAST_FAILURE;
  if (OUT_FAIL_COUNT is null) then
    OUT_FAIL_COUNT = 0;
  if (LAST_FAILURE is null or
      dateadd(coalesce(IN_LOCK_MINUTES, 0) minute to LAST_FAILURE) < current_timestamp) then
    OUT_FAIL_COUNT = 0;
  suspend;
end^

/* Counts one more failure of a name and returns the count that now stands; a counter
   that had expired starts again at 1. Run it in a transaction that is committed even
   though the login failed. */
create procedure SP_LOGIN_FAILED (
  IN_LOGIN_NAME   varchar(20),
  IN_LOCK_MINUTES integer)
returns (OUT_FAIL_COUNT integer)
as
  declare variable NAME varchar(20);
begin
  NAME = upper(trim(:IN_LOGIN_NAME));
  select OUT_FAIL_COUNT from SP_LOGIN_FAILCOUNT(:NAME, :IN_LOCK_MINUTES) into :OUT_FAIL_COUNT;
  OUT_FAIL_COUNT = coalesce(OUT_FAIL_COUNT, 0) + 1;
  update or insert into LOGIN_FAILURES (LOGIN_NAME, FAIL_COUNT, LAST_FAILURE)
  values (:NAME, :OUT_FAIL_COUNT, current_timestamp)
  matching (LOGIN_NAME);
  suspend;
end^

set term ; ^

grant all on LOGIN_FAILURES to procedure SP_LOGIN_FAILCOUNT;
grant all on LOGIN_FAILURES to procedure SP_LOGIN_FAILED;
grant execute on procedure SP_LOGIN_FAILCOUNT to procedure SP_LOGIN_FAILED;
grant execute on procedure SP_LOGIN_FAILCOUNT to public;
grant execute on procedure SP_LOGIN_FAILED to public;
grant select, delete on LOGIN_FAILURES to public;
