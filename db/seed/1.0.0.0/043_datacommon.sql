/* VAT-return breakdowns. The key of each row is its line code read as a number
   (breakdown "001" has key 1 …), so the built-in breakdown defaults of the posting
   settings (codes "001"-"112") and the stored breakdown keys agree. Fixed keys relied on:
   70 — the breakdown of ledger lines of VAT type 6, taken without a lookup by the common
   data module (GetAfaBontasIDFromFkvsz); 45 and 46 — the received-advance breakdowns
   of the posting settings (NormalKapottElolegBontas, EUMentesKapottElolegBontas).
   Valid from 2013 with no end; for every rate, every account nature and VAT type. */
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 1, '001', 'ÁFA bevallás 001. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 1);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 2, '002', 'ÁFA bevallás 002. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 2);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 3, '003', 'ÁFA bevallás 003. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 3);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 4, '004', 'ÁFA bevallás 004. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 4);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 5, '005', 'ÁFA bevallás 005. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 5);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 6, '006', 'ÁFA bevallás 006. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 6);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 7, '007', 'ÁFA bevallás 007. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 7);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 8, '008', 'ÁFA bevallás 008. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 8);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 11, '011', 'ÁFA bevallás 011. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 11);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 12, '012', 'ÁFA bevallás 012. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 12);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 13, '013', 'ÁFA bevallás 013. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 13);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 14, '014', 'ÁFA bevallás 014. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 14);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 17, '017', 'ÁFA bevallás 017. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 17);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 18, '018', 'ÁFA bevallás 018. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 18);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 27, '027', 'ÁFA bevallás 027. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 27);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 29, '029', 'ÁFA bevallás 029. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 29);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 32, '032', 'ÁFA bevallás 032. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 32);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 33, '033', 'ÁFA bevallás 033. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 33);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 45, '045', 'ÁFA bevallás 045. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 45);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 46, '046', 'ÁFA bevallás 046. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 46);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 54, '054', 'ÁFA bevallás 054. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 54);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 63, '063', 'ÁFA bevallás 063. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 63);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 64, '064', 'ÁFA bevallás 064. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 64);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 65, '065', 'ÁFA bevallás 065. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 65);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 66, '066', 'ÁFA bevallás 066. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 66);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 67, '067', 'ÁFA bevallás 067. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 67);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 69, '069', 'ÁFA bevallás 069. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 69);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 70, '070', 'ÁFA bevallás 070. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 70);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 72, '072', 'ÁFA bevallás 072. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 72);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 73, '073', 'ÁFA bevallás 073. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 73);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 75, '075', 'ÁFA bevallás 075. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 75);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 91, '091', 'ÁFA bevallás 091. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 91);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 92, '092', 'ÁFA bevallás 092. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 92);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 93, '093', 'ÁFA bevallás 093. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 93);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 94, '094', 'ÁFA bevallás 094. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 94);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 110, '110', 'ÁFA bevallás 110. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 110);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 111, '111', 'ÁFA bevallás 111. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 111);
insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, HATALYOS_IG,
                         OSSZESAFA, FOLYOSZAMLAJELLEG, AFATIPUS)
  select 112, '112', 'ÁFA bevallás 112. sora', date '2013-01-01', null, 1, 3, 255 from RDB$DATABASE
  where not exists (select 1 from AFABONTASOK where AFABONTAS_ID = 112);

/* Keys of new breakdowns start above the fixed ones; a generator already beyond is kept. */
set term ^ ;
execute block
as
begin
  if (gen_id(GEN_AFABONTAS_ID, 0) < 1000) then
    execute statement 'alter sequence GEN_AFABONTAS_ID restart with 1000';
end^
set term ; ^

update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('JBANKIALAPKAMATOK', 'GEN_JBANKIALAPKAMAT_ID', 'JBANKIALAPKAMAT_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('CEGBANKSZAMLAVALTOZATOK', 'GEN_CEGBANKSZAMLAVALTOZAT_ID', 'CEGBANKSZAMLAVALTOZAT_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('SZEMELYEK_OLD', 'GEN_SZEMELY_ID', 'SZEMELY_ID') matching (TABLE_NAME);
update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('KESZLETEK', null, 'TERMEK_ID,RAKTAR_ID') matching (TABLE_NAME);
