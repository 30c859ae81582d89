/* The currency of a journal. */
select N.PENZNEM_ID from NAPLOK N where N.NAPLO_ID = :NAPLO_ID
