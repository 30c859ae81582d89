/* The payment-method type a new payment method starts with (the register presets 9 and
   the user picks the real type). */
insert into FIZETESIMODTIPUSOK (FIZETESIMODTIPUS_ID, MEGNEVEZES, NAVKOD)
  select 9, 'Nincs megadva', 'OTHER' from RDB$DATABASE where not exists (select 1 from FIZETESIMODTIPUSOK where FIZETESIMODTIPUS_ID = 9);
