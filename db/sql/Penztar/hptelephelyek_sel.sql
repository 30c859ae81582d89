/* The firm's sites a voucher may belong to, the head office first, by name and address. */
select T.TELEPHELY_ID, T.MEGNEVEZES || ' - ' || T.IRSZAM || ' ' || T.HELYSEG || ', ' || T.UTCA as CIM
from TELEPHELYEK T
where T.CEG_ID = :CURRENT_CEG_ID
order by T.KOZPONT desc, T.MEGNEVEZES
