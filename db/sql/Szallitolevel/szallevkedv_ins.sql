/* A named discount chosen on a stock document. */
insert into SZALLEV_KEDV (SZALLITOLEVEL_ID, KEDVEZMENY_ID) values (:SZID, :KEDVEZMENY_ID)
