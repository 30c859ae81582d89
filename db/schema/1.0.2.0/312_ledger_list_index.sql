/* The entries and pre-recordings lists of a firm's year in booking-date order: the lists
   find the booking date their first screen ends at by a short walk of this index instead
   of ordering the whole year (src/ledger/dm_konyveles.cpp). */
create index IDX_KONYVELESEK_LISTA on KONYVELESEK (CEG_ID, UZLETIEV_ID, ELOROGZITES, KONYVELESDATUMA);
