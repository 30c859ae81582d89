/* The demo database's administrator (user 1 of the seed, login "admin") gets the
   password "demo" in the salted form (PWDMODE_LOGIN 2), and the first login must choose
   a new one (PWDCHANGE = 1). Only a row without a password is touched, so a second run
   changes nothing and a chosen password is never undone. Demo database only: the packer
   never reads this folder. */
update USERS
   set LOGIN_PSWD = 'PBKDF2$SHA512$210000$93B2821CC0F21CA414120A9738D2C6FC$68FE3B5D43F3D6A0839979EB07113C5C6079030D96ADBA46678B61ACCC5710AC81A321C11E4DC3EB5D70441A32221EA088BE5A1FC1FF0C7C0AF7F9EE05060839',
       PWDMODE_LOGIN = 2,
       PWDCHANGE = 1
 where USER_ID = 1 and LOGIN_PSWD is null;
