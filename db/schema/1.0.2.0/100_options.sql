/* Rights editor: it lists the rights whose CATEGORY has bit 1 (function level) or bit 4.
   Rights added without naming a category are function-level rights. */
alter table RIGHTS alter column CATEGORY set default 1;
