/* The online-invoice credentials of a firm (TBL_ID 0 or null: CEGEK) or of a partner
   (TBL_ID 1: PARTNEREK), only where the registered tax number is filled. The secrets come
   in their stored, protected form; the program undoes the protection. */
select
  C.NAVUSERLOGIN as NOI_USERLOGIN,
  C.NAVUSERPASSWORD as NOI_USERPASSWORD,
  C.NAVUSERSIGNPASS as NOI_USERSIGNPASS,
  C.NAVUSEREXCHANGEPASS as NOI_USEREXCHANGEPASS,
  substring(C.NAVADOSZAM from 1 for 8) as NOI_REGADOSZAM
from CEGEK C
where coalesce(:TBL_ID, 0) = 0 and C.CEG_ID = :ID and nullif(trim(C.NAVADOSZAM), '') is not null
union all
select
  P.NAVUSERLOGIN, P.NAVUSERPASSWORD, P.NAVUSERSIGNPASS, P.NAVUSEREXCHANGEPASS,
  substring(P.NAVADOSZAM from 1 for 8)
from PARTNEREK P
where :TBL_ID = 1 and P.PARTNER_ID = :ID and nullif(trim(P.NAVADOSZAM), '') is not null
