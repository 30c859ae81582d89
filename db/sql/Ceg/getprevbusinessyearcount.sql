/* The business years of the current firm that end before the given year begins. */
select count(*) as DB
from UZLETIEVEK U
where U.CEG_ID = :CURRENT_CEG_ID
  and U.VEGE < (select U2.KEZDETE from UZLETIEVEK U2 where U2.UZLETIEV_ID = :UZLETIEV_ID)
