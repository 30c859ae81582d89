select *
from USERS
where TOROLT = 0
order by NEV
