insert into LOGINLOG (USER_ID, CEG_ID, BELEPES)
values (:CURRENT_USER_ID, :CURRENT_CEG_ID, current_timestamp)
