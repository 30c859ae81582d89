/* A partner that issues self-billed invoices in the firm's name keeps the same
   online-invoice secrets as a firm, in the same encrypted form, which needs more room
   than the 60 characters of the plain values. */
alter table PARTNEREK alter NAVUSERPASSWORD type varchar(200);
alter table PARTNEREK alter NAVUSERSIGNPASS type varchar(200);
alter table PARTNEREK alter NAVUSEREXCHANGEPASS type varchar(200);
