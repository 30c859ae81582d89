/* The right of the online-invoice sending monitor: seeing it (1), debug files of the
   service's messages (4, execute) and marking an invoice as reported by hand (16, edit).
   Only a missing row is added. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID, CATEGORY)
  select 900, 'NAV online számla napló', 255, -1, 1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 900);
