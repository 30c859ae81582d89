select G.GROUP_ID, G.DESCRIPTION
from GROUPS G
where not exists (select 1 from GROUP_MEMBERS GM where GM.GROUP_ID = G.GROUP_ID and GM.USER_ID = :USER_ID)
order by G.DESCRIPTION
