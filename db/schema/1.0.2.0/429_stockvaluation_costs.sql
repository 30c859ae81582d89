/* Work tables of the stock valuation that carry costs between warehouses and documents
   (the valuation and its other work tables in 430_stockvaluation.sql).

   The valuation runs through one product's movements in every warehouse of the firm at once,
   so that goods moved by a transfer or brought back by a customer keep the cost they left
   with. KESZLETERTEKELES_RAKTAR holds the running state of each warehouse of the product
   (quantity, value, shortfall, receipts so far, last receipt price); KESZLETERTEKELES_KIADAS
   the cost of each issue as the pieces it took: the lots under a lot method, one piece at
   the average under the average methods. Both live for one transaction. */

create global temporary table KESZLETERTEKELES_RAKTAR (
  RAKTAR_ID integer not null,
  TERMEK_ID integer not null,
  MENNYISEG numeric(18,6) not null,
  ERTEK     numeric(18,4) not null,
  HIANY     numeric(18,6) not null,
  BE_M      numeric(18,6) not null,
  BE_V      numeric(18,4) not null,
  UTOLSO    numeric(18,4),
  constraint PK_KESZLETERTEKELES_RAKTAR primary key (RAKTAR_ID, TERMEK_ID)
) on commit delete rows;

create global temporary table KESZLETERTEKELES_KIADAS (
  KESZLETMOZGAS_ID integer not null,
  SORSZAM          integer not null,
  KULCS            numeric(18,4),
  MENNYISEG        numeric(18,6) not null,
  AR               numeric(18,4) not null,
  constraint PK_KESZLETERTEKELES_KIADAS primary key (KESZLETMOZGAS_ID, SORSZAM)
) on commit delete rows;
