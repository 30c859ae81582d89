/* The end of this connection's open session. */
update LOGINLOGS set LOGOUT_TIME = current_timestamp
where CONNECTION_ID = current_connection and USER_ID = :USER_ID and COMPUTER = :COMPUTER
  and LOGOUT_TIME is null
