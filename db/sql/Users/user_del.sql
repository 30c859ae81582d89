update USERS
set TOROLT = 1
where USER_ID = :USER_ID
