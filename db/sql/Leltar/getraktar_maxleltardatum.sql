/* The date of a warehouse's last closed inventory (none: null). Run only where the stock
   subsystem's LELTARAK exists. */
select max(DATUM) as DDATUM
from LELTARAK
where CEG_ID = :CURRENT_CEG_ID and RAKTAR_ID = :RAKTAR_ID and LEZARVA = 1
