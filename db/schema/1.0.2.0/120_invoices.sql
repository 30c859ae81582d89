/* Invoices: what the closing and the totals need beside the released tables.
   A serial is handed out once per document block: the unique index refuses a second
   invoice with the same serial of the same block (an invoice without a serial or block does
   not count: a null key may repeat). */
create unique index IDX_SZAMLAK_BIZSZAM_SORSZAM on SZAMLAK computed by (
  case when SORSZAM is null or BIZONYLATSZAM_ID is null then null
       else cast(BIZONYLATSZAM_ID as bigint) * 4294967296 + SORSZAM end);
create index IDX_SZAMLAK_PARTNER on SZAMLAK (PARTNER_ID, IRANY);
create index IDX_SZAMLATETELEK_ELOLEG on SZAMLATETELEK (ELOLEGSZAMLA_ID);
