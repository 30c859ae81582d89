/* Rights of the firm registers that earlier seeds lack: 215, the base-rate import
   (execute). -2 (firms), 214 (base rates) and 794 (firm bank accounts) exist already. */
insert into RIGHTS (RIGHT_ID, DESCRIPTION, RIGHT_MASK, PARENT_ID)
  select 215, 'Jegybanki alapkamatok importálása', 255, -1 from RDB$DATABASE where not exists (select 1 from RIGHTS where RIGHT_ID = 215);
