/* Products and product groups: the lookups by barcode and group, and the firm's groups. */
create index IDX_TERMEKEK_VONALKOD on TERMEKEK (CEG_ID, VONALKOD);
create index IDX_TERMEKEK_CSOPORT on TERMEKEK (TERMEKCSOPORT_ID);
create index IDX_TERMEKCSOPORTOK_CEG on TERMEKCSOPORTOK (CEG_ID, PARENT_ID);
