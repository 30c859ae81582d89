delete from USER_FIRMS
where USER_ID = :USER_ID and CEG_ID = :CEG_ID
