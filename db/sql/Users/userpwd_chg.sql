update USERS
set LOGIN_PSWD = :LOGIN_PSWD,
    LASTPWDCHG = current_timestamp,
    PWDMODE_LOGIN = :PWDMODE_LOGIN,
    PWDCHANGE = 0
where USER_ID = :USER_ID
