/* The lines naming a line they cancel or correct: the stock valuation asks it of every
   outgoing invoice line that issued goods, which would otherwise read every invoice line. */
create index IDX_SZAMLATETELEK_ELLENTETEL on SZAMLATETELEK (ELLENTETEL_ID);
