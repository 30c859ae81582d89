/* Every journal's name, for the ledger lines. */
select N.NAPLO_ID, N.MEGNEVEZES from NAPLOK N
