/* The label template every firm points at until it chooses another (firm setting
   Default_EtikettSablon_ID, 1 by default): an A4 sheet of 3 x 7 labels. */
insert into ETIKETT_SABLON (ID, MEGNEVEZES)
  select 1, 'A4 3 x 7 címke' from RDB$DATABASE where not exists (select 1 from ETIKETT_SABLON where ID = 1);
