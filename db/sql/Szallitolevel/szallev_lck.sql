/* Holds a stock document's row for the conversion wizard until its transaction ends. */
update SZALLITOLEVELEK set SZALLITOLEVEL_ID = SZALLITOLEVEL_ID where SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID
