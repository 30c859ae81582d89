/* The right of the auditors' ledger export, now that its wizard is in the menu beside the
   other statutory exports. Only a missing row is added, so an administrator's mask stays. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 743, 'Audit XML export (Könyvvizsgálói adatexport)', 255, -1 from RDB$DATABASE
  where not exists (select 1 from RIGHTS where RIGHT_ID = 743);
