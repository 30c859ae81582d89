/* Invoices: what the closing and the totals need beside the released tables.
   A serial is handed out once per document block: the unique index refuses a second
   invoice with the same serial of the same block (empty serials do not count). */
create unique index IDX_SZAMLAK_BIZSZAM_SORSZAM on SZAMLAK (BIZONYLATSZAM_ID, SORSZAM);
create index IDX_SZAMLAK_PARTNER on SZAMLAK (PARTNER_ID, IRANY);
create index IDX_SZAMLATETELEK_ELOLEG on SZAMLATETELEK (ELOLEGSZAMLA_ID);
