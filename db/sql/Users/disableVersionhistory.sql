/* One row per user: the newest version replaces the older. */
update or insert into USER_DISABLEVERSIONHISTORY (USER_ID, VERSION)
values (:USER_ID, :VERSION)
matching (USER_ID)
