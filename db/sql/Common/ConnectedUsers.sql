/* Every other attachment of the database: the user from the login log ("Ismeretlen"
   when unknown), the computer (else the remote address) and the operating-system user. */
select
  coalesce(U.NEV, 'Ismeretlen') as USERNAME,
  coalesce(LL.COMPUTER, A.MON$REMOTE_HOST, A.MON$REMOTE_ADDRESS, '') as COMPUTER,
  coalesce(LL.WINUSER, A.MON$REMOTE_OS_USER, '') as WINUSER
from MON$ATTACHMENTS A
left join LOGINLOGS LL on LL.CONNECTION_ID = A.MON$ATTACHMENT_ID and LL.LOGOUT_TIME is null
left join USERS U on U.USER_ID = LL.USER_ID
where A.MON$ATTACHMENT_ID <> current_connection
  and coalesce(A.MON$SYSTEM_FLAG, 0) = 0
order by A.MON$ATTACHMENT_ID
