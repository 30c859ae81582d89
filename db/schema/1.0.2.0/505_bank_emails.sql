/* The e-mail addresses the statement wizard learned for partners (a payer's address on a
   statement line). They identify the partner of later lines (SP_PARTNER_FOR_BANKIMPAZON,
   kind 6, 511) and are kept apart from PARTNEREK.EMAIL, where the partner's invoices go. */

create table PARTNER_BANKEMAIL (
  BANKEMAIL_ID integer not null,
  CEG_ID       integer not null,
  PARTNER_ID   integer not null,
  EMAIL        varchar(100) not null,
  constraint PK_PARTNER_BANKEMAIL primary key (BANKEMAIL_ID),
  constraint FK_PARTNER_BANKEMAIL_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PARTNER_BANKEMAIL_P foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID)
);
create sequence GEN_BANKEMAIL_ID;
create index IDX_PARTNER_BANKEMAIL_NORM on PARTNER_BANKEMAIL computed by (upper(trim(EMAIL)));
