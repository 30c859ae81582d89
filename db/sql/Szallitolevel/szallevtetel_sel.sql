/* The lines of a stock document as the conversion wizard moves them: the quantity still open
   on each (what other stock lines and invoices took over is not offered again). */
select T.CIKKSZAM, N.OUT_NYITOTT as MENNYISEG, T.MEGNEVEZES, T.SZALLITOTETEL_ID
from SZALLITOTETELEK T left join SP_SZALLITOTETEL_NYITOTT(T.SZALLITOTETEL_ID) N on 1 = 1
where T.SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID
order by T.SZALLITOTETEL_ID
