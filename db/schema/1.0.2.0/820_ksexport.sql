/* The export to the outside bookkeeping program marks what it has written: the time an
   invoice or a bank settlement was exported (null: not yet). */
alter table SZAMLAK add FELADVA timestamp;
alter table KIEGYENLITESEK add FELADVA timestamp;
/* The ledger account a bank settlement was booked against; it takes the place of the
   configured bank account in the export. */
alter table KIEGYENLITESEK add FKVSZ varchar(15);
/* The audit export walks the documents of a range day by day of issue. */
create index IDX_KTCS_SZ_KELTE on KONYVELESTETELCSOPORTOK (SZ_KELTE);
