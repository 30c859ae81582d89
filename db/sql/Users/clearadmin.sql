/* The administrator reset: the given login name and stored password, and a new password
   at the next login. The caller clears the name's failed logins (Users\loginfail_reset)
   in the same transaction. */
update USERS set
  LOGIN_NAME = :LOGIN_NAME,
  LOGIN_PSWD = :LOGIN_PSWD,
  PWDMODE_LOGIN = :PWDMODE_LOGIN,
  PWDCHANGE = 1,
  LASTPWDCHG = current_timestamp,
  TOROLT = 0
where USER_ID = :USER_ID
