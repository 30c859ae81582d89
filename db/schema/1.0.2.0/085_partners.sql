/* Partners and addresses: the address frame looks postal codes up by place as well as
   by code. */
create index IDX_IRANYITOSZAMOK_HELYSEG on IRANYITOSZAMOK (HELYSEG);
