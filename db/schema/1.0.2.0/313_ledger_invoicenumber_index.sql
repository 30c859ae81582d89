/* The item groups of a partner and invoice number: the entry check looks them up for
   every entry it checks (the same invoice in another currency, the charge a settlement
   pays), which the partner's own index would answer by reading all of the partner's
   groups. */
create index IDX_KTCS_PARTNER_SZAMLASZAM on KONYVELESTETELCSOPORTOK (PARTNER_ID, SZAMLASZAM);
