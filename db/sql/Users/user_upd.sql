update USERS
set NEV = :NEV,
    LOGIN_NAME = :LOGIN_NAME
where USER_ID = :USER_ID
