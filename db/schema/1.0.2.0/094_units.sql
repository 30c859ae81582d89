/* Units, classification codes, warehouses and parities: the lookups of the registers. */
create index IDX_MEEGYSEGEK_ROVID on MEEGYSEGEK (MEEGYS_ROVID);
create index IDX_RAKTARAK_CEG on RAKTARAK (CEG_ID, TELEPHELY_ID);
