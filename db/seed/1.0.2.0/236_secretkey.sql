/* A database that already holds encrypted secrets keeps the fingerprint they name: the
   first encrypted firm or partner value ("$OE1$" + key id + "$" ...). */
insert into ORVENA_SECRETKEY (ID, KEY_ID)
  select first 1 1, substring(S.V from 6 for 8) from (
    select SMTP_PASSWORD as V from CEGEK
    union all select NAVUSERPASSWORD from CEGEK
    union all select NAVUSERSIGNPASS from CEGEK
    union all select NAVUSEREXCHANGEPASS from CEGEK
    union all select NAVUSERPASSWORD from PARTNEREK
    union all select NAVUSERSIGNPASS from PARTNEREK
    union all select NAVUSEREXCHANGEPASS from PARTNEREK) S
  where S.V starting with '$OE1$' and substring(S.V from 14 for 1) = '$'
    and not exists (select 1 from ORVENA_SECRETKEY where ID = 1);
