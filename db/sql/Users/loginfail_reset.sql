delete from LOGIN_FAILURES
where LOGIN_NAME = upper(trim(:LOGIN_NAME))
