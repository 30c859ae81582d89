select distinct CEG_ID
from USER_FIRMS
where USER_ID = :USER_ID
