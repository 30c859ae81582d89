select ceiling(datediff(second from current_timestamp to dateadd(:LOCK_MINUTES minute to LAST_FAILURE)) / 60.0) as WAIT_MINUTES
from LOGIN_FAILURES
where LOGIN_NAME = upper(trim(:LOGIN_NAME))
