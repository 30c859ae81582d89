/* Fixed rows of the registers of 044 (and of the document types of 040) that the
   program relies on. Every insert only adds a missing row. */

/* Interest methods: the key is the kind of the interest calculation of the interest
   letters (0 the invoice's own rate; 1 the central bank's base rate; 2 twice the base
   rate, the default of a new invoice, SZAMLAK.KAMATMOD_ID; 3 the base rate + 7
   percentage points by half-years). The invoice dialog enables the own rate exactly for
   method 0. */
insert into KAMATMODOK (KAMATMOD_ID, MEGNEVEZES)
  select 0, 'Egyéni kamat' from RDB$DATABASE where not exists (select 1 from KAMATMODOK where KAMATMOD_ID = 0);
insert into KAMATMODOK (KAMATMOD_ID, MEGNEVEZES)
  select 1, 'Jegybanki alapkamat' from RDB$DATABASE where not exists (select 1 from KAMATMODOK where KAMATMOD_ID = 1);
insert into KAMATMODOK (KAMATMOD_ID, MEGNEVEZES)
  select 2, 'Jegybanki alapkamat kétszerese' from RDB$DATABASE
  where not exists (select 1 from KAMATMODOK where KAMATMOD_ID = 2);
insert into KAMATMODOK (KAMATMOD_ID, MEGNEVEZES)
  select 3, 'Jegybanki alapkamat + 7%' from RDB$DATABASE
  where not exists (select 1 from KAMATMODOK where KAMATMOD_ID = 3);

/* Document types with fixed keys: 1 the invoice (the document search reports an invoice
   without a number block as type 1; the record picker opens invoices for 1, 2 and 3);
   10 the interest letter (PUBIZONYLATOK.BIZONYLATTIPUS_ID). */
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 1, 'Számla' from RDB$DATABASE where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 1);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 10, 'Kamatterhelő levél' from RDB$DATABASE
  where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 10);
