delete from LOGIN_FAILURES
where LOGIN_NAME = upper(:LOGIN_NAME)
