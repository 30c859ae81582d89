/* The firm's technical user of the online invoice service. */
select NAVUSERLOGIN, NAVUSERPASSWORD, NAVUSERSIGNPASS, NAVUSEREXCHANGEPASS, NAVADOSZAM
from CEGEK
where CEG_ID = :CEG_ID
