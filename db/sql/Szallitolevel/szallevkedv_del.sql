/* A named discount no longer chosen on a stock document. */
delete from SZALLEV_KEDV where KEDVEZMENY_ID = :KEDVEZMENY_ID and SZALLITOLEVEL_ID = :SZID
