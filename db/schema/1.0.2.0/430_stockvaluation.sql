/* Stock valuation as of a date: the work tables the valuation procedures fill
   (procedures in 431_stockvaluation_code.sql).

   A valuation reads the movement journal KESZLETMOZGASOK of one firm and one warehouse
   (or every warehouse of the firm) up to the valuation day and leaves one row per
   warehouse and product with its closing quantity, value and unit value in
   KESZLETERTEKELES. The table is a global temporary table that keeps its rows for the
   attachment: two workstations (or two connections of one) valuing at the same time never
   see or lock each other's rows, nothing is left behind when a connection ends, and the
   key names the connection so that the report's query says whose rows it reads
   (where CONNECTION_ID = current_connection). Each valuation replaces the connection's
   previous rows.

   KESZLETERTEKELES_TETEL holds the lots of the products valued by a lot method; it lives
   for one transaction. A lot is named by the movement that received it (SORSZAM) and keeps
   that name, its price and its order key (KULCS) in every warehouse a transfer takes it to. A used-up lot is kept with quantity 0 rather than deleted: rows
   deleted inside the transaction stay in the table and its index until it ends, and every
   later issue would read them again. */

create global temporary table KESZLETERTEKELES (
  CONNECTION_ID bigint default current_connection not null,
  CEG_ID        integer not null,
  RAKTAR_ID     integer not null,
  TERMEK_ID     integer not null,
  DATUM         timestamp not null,
  MODSZER       smallint not null,
  MENNYISEG     numeric(18,6) not null,
  ERTEK         numeric(18,4) not null,
  EGYSEGAR      numeric(18,4),
  constraint PK_KESZLETERTEKELES primary key (CONNECTION_ID, RAKTAR_ID, TERMEK_ID)
) on commit preserve rows;

create global temporary table KESZLETERTEKELES_TETEL (
  SORSZAM   integer not null,
  RAKTAR_ID integer not null,
  TERMEK_ID integer not null,
  KULCS     numeric(18,4) not null,
  MENNYISEG numeric(18,6) not null,
  AR        numeric(18,4) not null,
  constraint PK_KESZLETERTEKELES_TETEL primary key (SORSZAM, RAKTAR_ID)
) on commit delete rows;
create index IDX_KESZLETERTEKELES_TETEL on KESZLETERTEKELES_TETEL (RAKTAR_ID, TERMEK_ID, KULCS, SORSZAM);

/* The valuation finds the products of a firm moved up to the day. */
create index IDX_KESZLETMOZGASOK_CEGDATUM on KESZLETMOZGASOK (CEG_ID, DATUM);
