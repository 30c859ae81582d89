/* The ledger's book-currency turnover per business year, account and day, kept by the
   triggers of 310_ledger_sums_code.sql in the same transaction as the lines, so that a
   trial balance reads a few rows per account instead of every line of the year.

   A row holds, for the final (ELOROGZITES 0), not deleted entries of the year, the sum of
   OSSZEG_BASE of the lines debiting (TARTOZIK) and crediting (KOVETEL) the account whose
   item group's fulfilment date (EFTDATUM) is that day. Lines of an item group without a
   fulfilment date are in no period and are not kept. The sums equal the lines:
   db/consistency/ledger_sums_equal_lines.sql. */
create table FK_SZAMLAOSSZEGEK (
  UZLETIEV_ID     integer not null,
  FOKONYVISZAMLA  varchar(15) not null,
  NAP             date not null,
  TARTOZIK        numeric(18,4) default 0 not null,
  KOVETEL         numeric(18,4) default 0 not null,
  constraint PK_FK_SZAMLAOSSZEGEK primary key (UZLETIEV_ID, FOKONYVISZAMLA, NAP)
);
