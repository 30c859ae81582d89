insert into GROUPS (GROUP_ID, DESCRIPTION)
values (next value for GEN_GROUP_ID, :DESCRIPTION)
returning GROUP_ID
