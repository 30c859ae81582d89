/* The firm's collection codes of every kind (1 job number, 2 cost centre, 3 cost bearer)
   the item dialog offers. */
select G.GYUJTOKOD_ID, G.TIPUS, G.GYUJTOKOD, G.MEGNEVEZES
from GYUJTOKODOK G
where G.CEG_ID = :CURRENT_CEG_ID
order by G.TIPUS, G.GYUJTOKOD
