/* Posting of bank statements.

   BANK_FELADASOK: the entries a bank statement became. A statement is known by the hash
   of its file (FAJL_HASH, SHA-256 in hexadecimal) and its statement number (KIVONATSZAM,
   the document number given in the posting wizard); each entry of the statement has one
   row, which goes with its entry. A statement whose entries are all pre-recorded may be
   posted again (the old entries are removed in the same run); once one of them is final
   the statement is not posted again.

   The columns and indexes below serve the partner identification
   (SP_PARTNER_FOR_BANKIMPAZON, 511): each index is on the very form the procedure
   compares, so the search for one statement line reads only the matching rows. */

create table BANK_FELADASOK (
  BANK_FELADAS_ID integer not null,
  CEG_ID          integer not null,
  FAJL_HASH       varchar(64) not null,
  KIVONATSZAM     varchar(30) not null,
  KONYVELES_ID    integer not null,
  FELADVA         timestamp default current_timestamp not null,
  constraint PK_BANK_FELADASOK primary key (BANK_FELADAS_ID),
  constraint FK_BANK_FELADASOK_KONYVELES foreign key (KONYVELES_ID) references KONYVELESEK (KONYVELES_ID)
    on delete cascade
);
create sequence GEN_BANK_FELADAS_ID;
create index IDX_BANK_FELADASOK_KIVONAT on BANK_FELADASOK (CEG_ID, FAJL_HASH, KIVONATSZAM);

/* The account numbers of PBANKSZAMLAK in the form the identification compares, kept by
   the trigger PBANKSZAMLAK_BIU_NORM (511): the domestic number without "-" and blanks,
   filled with "0" to 24 digits; the IBAN upper-cased without blanks and "-". */
alter table PBANKSZAMLAK add GIRO_NORM varchar(24), add IBAN_NORM varchar(40);
create index IDX_PBANKSZAMLAK_GIRONORM on PBANKSZAMLAK (GIRO_NORM);
create index IDX_PBANKSZAMLAK_IBANNORM on PBANKSZAMLAK (IBAN_NORM);
create index IDX_PBANKSZAMLAK_SWIFTNORM on PBANKSZAMLAK computed by (upper(trim(SWIFTCODE)));
create index IDX_PARTNEREK_NEVNORM on PARTNEREK computed by (upper(trim(NEV)));
create index IDX_PARTNEREK_EMAILNORM on PARTNEREK computed by (upper(trim(EMAIL)));
create index IDX_PARTNER_BANKIMPAZON_NORM on PARTNER_BANKIMPAZON computed by (upper(trim(BANKIMPAZON)));
