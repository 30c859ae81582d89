update LOGINLOGS
set LOGOUT_TIME = 'now'
where USER_ID = :USER_ID
  and COMPUTER = :COMPUTER
  and LOGOUT_TIME is null
  and CONNECTION_ID = current_connection
