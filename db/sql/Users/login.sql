select *
from USERS
where LOGIN_NAME = :LOGIN_NAME
  and LOGIN_PSWD = :LOGIN_PSWD
  and TOROLT = 0
