/* The journal's lock whose connection is still attached, with the locking user's
   session data ("Unknow" where missing); OWN when this connection holds it. */
select first 1
  LL.USER_ID,
  coalesce(U.NEV, 'Unknow') as LOCK_USER,
  coalesce(LL.COMPUTER, 'Unknow') as COMPUTER,
  coalesce(LL.WINUSER, 'Unknow') as WINUSER,
  K.LOCK_START,
  case when K.CONNECTION_ID = current_connection then true else false end as OWN
from NAPLO_KONYVLOCK K
join MON$ATTACHMENTS A on A.MON$ATTACHMENT_ID = K.CONNECTION_ID
left join LOGINLOGS LL on LL.CONNECTION_ID = K.CONNECTION_ID and LL.LOGOUT_TIME is null
left join USERS U on U.USER_ID = LL.USER_ID
where K.NAPLO_ID = :NAPLO_ID
order by LL.LOGIN_TIME desc
