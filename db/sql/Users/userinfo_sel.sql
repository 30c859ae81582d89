select USER_ID, NEV
from USERS
where USER_ID = :USER_ID
