/* Storno, correction, copy, conversions and interest letters: the columns and tables
   they need beside the invoice tables.
   - SZAMLAK.STORNOZASOKA: the reason given for a storno, printed on the storno invoice.
   - PUBIZONYLATOK / PUBIZONYLATTETELEK: follow-up financial documents of a firm (type
     10 is the interest letter) and their items. A letter is made for one partner and one
     currency (PENZNEM_ID); each item is the interest of one invoice (SZAMLA_ID). The
     totals of a document are the sums of its items (kept by the item trigger).
   - SZAMLAK.KAMATLEVEL_ID refers to the letter an invoice is on; deleting the letter
     frees its invoices for a later letter. */
alter table SZAMLAK add STORNOZASOKA varchar(5000);

create table PUBIZONYLATOK (
  PUBIZONYLAT_ID    integer not null,
  CEG_ID            integer not null,
  EV                smallint not null,
  BIZONYLATTIPUS_ID integer not null,
  DATUM             date not null,
  BIZONYLATSZAM     varchar(30),
  BIZONYLATSZAM_ID  integer,
  SORSZAM           integer,
  PARTNER_ID        integer,
  PENZNEM_ID        integer,
  MEGJEGYZES        varchar(5000),
  LEZARVA           smallint default 0 not null,
  NETTO             numeric(18,4) default 0 not null,
  AFA               numeric(18,4) default 0 not null,
  BRUTTO            numeric(18,4) default 0 not null,
  KIEGYENLITVE      numeric(18,4),
  constraint PK_PUBIZONYLATOK primary key (PUBIZONYLAT_ID),
  constraint FK_PUBIZONYLATOK_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_PUBIZONYLATOK_TIPUS foreign key (BIZONYLATTIPUS_ID) references BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID),
  constraint FK_PUBIZONYLATOK_PARTNER foreign key (PARTNER_ID) references PARTNEREK (PARTNER_ID),
  constraint FK_PUBIZONYLATOK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID),
  constraint FK_PUBIZONYLATOK_BIZSZAM foreign key (BIZONYLATSZAM_ID) references BIZONYLATSZAMOK (BIZONYLATSZAM_ID),
  constraint CHK_PUBIZONYLATOK_LEZARVA check (LEZARVA in (0, 1))
);
create sequence GEN_PUBIZONYLAT_ID;
create index IDX_PUBIZONYLATOK_CEG_EV on PUBIZONYLATOK (CEG_ID, EV, BIZONYLATTIPUS_ID);

create table PUBIZONYLATTETELEK (
  PUBIZONYLATTETEL_ID integer not null,
  PUBIZONYLAT_ID      integer not null,
  MEGNEVEZES          varchar(60) not null,
  MEGJEGYZES          varchar(5000),
  NETTO               numeric(18,4) default 0 not null,
  AFAKULCS_ID         integer,
  AFA                 numeric(18,4) default 0 not null,
  BRUTTO              numeric(18,4) default 0 not null,
  SZAMLA_ID           integer,
  constraint PK_PUBIZONYLATTETELEK primary key (PUBIZONYLATTETEL_ID),
  constraint FK_PUBIZONYLATTETELEK_PUBIZ foreign key (PUBIZONYLAT_ID) references PUBIZONYLATOK (PUBIZONYLAT_ID)
    on delete cascade,
  constraint FK_PUBIZONYLATTETELEK_AFA foreign key (AFAKULCS_ID) references AFAKULCSOK (AFAKULCS_ID),
  constraint FK_PUBIZONYLATTETELEK_SZAMLA foreign key (SZAMLA_ID) references SZAMLAK (SZAMLA_ID)
);
create sequence GEN_PUBIZONYLATTETEL_ID;

alter table SZAMLAK add constraint FK_SZAMLAK_KAMATLEVEL foreign key (KAMATLEVEL_ID)
  references PUBIZONYLATOK (PUBIZONYLAT_ID) on delete set null;
create index IDX_SZAMLAK_ELLENSZAMLA on SZAMLAK (ELLENSZAMLA_ID);
create index IDX_SZAMLAK_PROFORMA on SZAMLAK (PROFORMASZAMLA_ID);
