select CEG_ID from CEGEK
where CEG_ID = :CEG_ID
  and NAVUSERLOGIN is not null and NAVUSERPASSWORD is not null
  and NAVUSERSIGNPASS is not null and NAVUSEREXCHANGEPASS is not null
