/* A user's name by key. */
select U.NEV from USERS U where U.USER_ID = :USER_ID
