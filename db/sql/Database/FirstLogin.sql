/* 1 when nobody has logged in since FROMDATE. */
select case when exists(select 1 from LOGINLOGS where LOGIN_TIME > :FROMDATE) then 0 else 1 end as FIRSTLOGIN
from RDB$DATABASE
