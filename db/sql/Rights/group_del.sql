delete from GROUPS
where GROUP_ID = :GROUP_ID
