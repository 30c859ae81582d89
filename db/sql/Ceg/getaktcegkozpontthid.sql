select first 1 TELEPHELY_ID
from TELEPHELYEK
where CEG_ID = :CEG_ID
  and KOZPONT = 1
order by TELEPHELY_ID
