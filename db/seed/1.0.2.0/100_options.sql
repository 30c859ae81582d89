/* The rights seeded before the rights editor carried no category; they are all
   function-level rights, so the editor lists them. A category an administrator set is
   left as it is. */
update RIGHTS set CATEGORY = 1 where CATEGORY = 0;
