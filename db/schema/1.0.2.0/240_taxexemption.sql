/* The reasons of a tax exemption an invoice may name ("Adómentesség oka:",
   SZAMLAK.ADOMENTESSEGIOK_ID). A reason no longer offered is marked TOROLT = 1; invoices
   that name it keep it. */
create table ADOMENTESSEGIOKOK (
  ADOMENTESSEGIOK_ID integer not null,
  MEGNEVEZES         varchar(200) not null,
  TOROLT             smallint default 0 not null,
  constraint PK_ADOMENTESSEGIOKOK primary key (ADOMENTESSEGIOK_ID)
);

create generator GEN_ADOMENTESSEGIOK_ID;
set generator GEN_ADOMENTESSEGIOK_ID to 100;
