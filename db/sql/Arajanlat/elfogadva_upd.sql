/* A quote marked accepted; there is no way back. */
update SZALLITOLEVELEK set ARAJANLAT_ELFOGADVA = 1 where SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID
