select CEG_ID, TELEPHELY_ID
from USER_FIRMS
where USER_ID = :USER_ID
  and CEG_ID = :CEG_ID
  and TELEPHELY_ID is not null
order by USER_FIRMS_ID
