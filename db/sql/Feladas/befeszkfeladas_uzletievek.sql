/* The firm's open business years for the fixed-asset posting, with their currency. */
select U.UZLETIEV_ID, U.MEGNEVEZES, U.KEZDETE, U.VEGE, U.PENZNEM_ID, P.DEVIZANEM
from UZLETIEVEK U
  left join PENZNEMEK P on P.PENZNEM_ID = U.PENZNEM_ID
where U.CEG_ID = :CEG_ID and U.LEZARVA = 0
order by U.KEZDETE
