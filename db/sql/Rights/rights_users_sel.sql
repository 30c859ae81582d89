select USER_ID, NEV
from USERS
where USER_ID > 1 and TOROLT = 0
order by NEV
