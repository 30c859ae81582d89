/* E-mail body templates. A row with a null CEG_ID is the common template of its kind
   (TEMPLATE_TYPE 1: invoice); a firm's own row of the same kind overrides it. The body
   is HTML with merge-field marks {{FIELD}} (upper-case field names). */
create table TEMPLATES (
  TEMPLATE_ID      integer not null,
  CEG_ID           integer,
  TEMPLATE_NAME    varchar(100),
  TEMPLATE_TYPE    smallint not null,
  TEMPLATE_SUBTYPE smallint,
  TEMPLATE_DATA    blob sub_type text character set UTF8,
  constraint PK_TEMPLATES primary key (TEMPLATE_ID),
  constraint FK_TEMPLATES_CEG foreign key (CEG_ID) references CEGEK (CEG_ID) on delete cascade
);
/* The common rows come with the initial data below 100. */
create sequence GEN_TEMPLATE_ID start with 100;
create index IDX_TEMPLATES_TYPE on TEMPLATES (TEMPLATE_TYPE, CEG_ID);
