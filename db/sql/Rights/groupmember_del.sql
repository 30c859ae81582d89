delete from GROUP_MEMBERS
where USER_ID = :USER_ID and GROUP_ID = :GROUP_ID
