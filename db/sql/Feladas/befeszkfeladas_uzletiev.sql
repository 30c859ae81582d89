/* The business year a fixed-asset posting writes into. */
select U.UZLETIEV_ID, U.MEGNEVEZES, U.KEZDETE, U.VEGE, U.PENZNEM_ID, U.LEZARVA
from UZLETIEVEK U
where U.UZLETIEV_ID = :UZLETIEV_ID
