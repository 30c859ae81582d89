/* The ledger engine: what the entry path reads beyond the tables of 080_chart.sql.
   The VAT-breakdown categories get the flag of categories valid for foreign VAT rates
   and the name under which the entry lines read it. */

alter table AFABONTASOK add EGYEBAFA smallint default 0 not null;
alter table AFABONTASOK add AFABONT_MEGNEV computed by (MEGNEVEZES);

/* The entries of a journal by serial number (the numbering and its checks). */
create index IDX_KONYVELESEK_NAPLO on KONYVELESEK (NAPLO_ID, NAPLOSORSZAM);
