/* The ledger account of a journal. */
select N.FOKONYVISZAM from NAPLOK N where N.NAPLO_ID = :NAPLO_ID
