select U.USER_ID, U.NEV
from USERS U
where U.TOROLT = 0
order by U.NEV
