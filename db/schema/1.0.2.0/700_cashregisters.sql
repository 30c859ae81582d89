/* The firm's online cash registers, as the tax authority's cash-register data service lists
   them. Rows are added by a refresh from the service ("N" new), confirmed by saving their
   editor ("V") and marked "U" when the service no longer lists them; a refresh never
   deletes one. APN is unique over all firms: one register belongs to one firm.
   PARAMETERS holds the register's overrides of the cash-register posting settings (XML);
   NULLAAFASE the "E" VAT collectors booked at 0 % ("01,04,10-22,24"). */
create sequence GEN_PENZTARGEPEK_ID;
create table PENZTARGEPEK (
  PENZTARGEP_ID   integer not null,
  CEG_ID          integer not null,
  APN             char(9) not null,
  MEGNEVEZES      varchar(40) not null,
  TELEPHELY       varchar(100),
  TELEP_IRSZ      varchar(10),
  TELEP_HELYSEG   varchar(50),
  TELEP_CIM       varchar(122),
  HARDVERTIPUS    varchar(50),
  UTOLVFAJL_DATUM date,
  UTOLVFAJL_SZAMA integer,
  UTOLSO_ZARAS    integer,
  PARAMETERS      blob sub_type text,
  NATSTATUS       char(1) default 'N' not null,
  ZQQ_MARGO       smallint default 0,
  NULLAAFASE      varchar(250),
  constraint PK_PENZTARGEPEK primary key (PENZTARGEP_ID),
  constraint FK_PENZTARGEPEK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint CHK_PENZTARGEPEK_NATSTATUS check (NATSTATUS in ('N', 'V', 'U')),
  constraint CHK_PENZTARGEPEK_ZQQ_MARGO check (ZQQ_MARGO is null or (ZQQ_MARGO >= 0 and ZQQ_MARGO <= 5))
);
create unique index IDX_PENZTARGEPEK_APN on PENZTARGEPEK (APN);
create index IDX_PENZTARGEPEK_CEG on PENZTARGEPEK (CEG_ID);
