/* Firms: what the firm register and its dialog need beyond 030_firms.sql.

   ADOSZAM may be empty: a private person registered as a firm may have only the
   personal tax id (ADOAZONOSITO), and empty text is stored as NULL. The unique index
   IDX_CEGEK_ADOSZAM still refuses a second firm of the same tax number; Firebird lets
   any number of NULLs through a unique index.

   The stored secrets (SMTP password, the online-invoice technical user's password,
   signing and exchange keys) are kept encrypted ("$OE1$" followed by base64 of nonce,
   cipher text and tag), which is longer than the values themselves, so their columns
   are widened. Values stored earlier in the scrambled-hex or plain form stay readable. */

alter table CEGEK alter ADOSZAM drop not null;
alter table CEGEK alter SMTP_PASSWORD type varchar(200);
alter table CEGEK alter NAVUSERPASSWORD type varchar(200);
alter table CEGEK alter NAVUSERSIGNPASS type varchar(200);
alter table CEGEK alter NAVUSEREXCHANGEPASS type varchar(200);
