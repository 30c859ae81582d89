/* The version row of a new database; the upgrade records the version in it. */
insert into ORVENA (DBVERSION, "UPDATING")
  select null, 1 from RDB$DATABASE
  where not exists (select 1 from ORVENA);
