/* The firm's open business years by their start. */
select U.UZLETIEV_ID, U.MEGNEVEZES, U.KEZDETE, U.VEGE
from UZLETIEVEK U
where U.CEG_ID = :CEG_ID and U.LEZARVA = 0
order by U.KEZDETE
