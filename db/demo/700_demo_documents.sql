/* The demo firm's first documents, so the ledger's windows show something on the first day:
   of each kind one posted and one waiting for its posting. Outgoing invoices (a posted
   service invoice and a closed one not yet posted), incoming invoices (likewise), petty-cash
   vouchers of the everyday desk (a posted cash sale and a closed cash withdrawal), a closed
   goods receipt and an open one, and the bank statement's pre-recorded entry that settles
   the posted outgoing invoice. Documents are closed by the procedures the program closes
   them with (their numbers come from their blocks), posted entries are written as the
   postings write them (an invoice's and the statement's on the day the demo database is
   made, a voucher's on its date) and finalised with the journal's next serial; the open items and the
   ledger sums follow from the ledger's triggers. The documents are dated ten days before
   the demo database is made (not before the year's first day). Runs after the demo
   firm, chart, partners, products, blocks, desks and journals; a firm that has invoices
   already gets none. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable BEV smallint;
  declare variable TELEPHELY integer;
  declare variable RAKTAR integer;
  declare variable PENZTAR integer;
  declare variable VEVO integer;
  declare variable SZALLITO integer;
  declare variable SZOLG integer;
  declare variable PAPIR integer;
  declare variable TOLL integer;
  declare variable NAPLO_VEVO integer;
  declare variable NAPLO_SZALL integer;
  declare variable NAPLO_PENZTAR integer;
  declare variable NAPLO_BANK integer;
  declare variable BONT_ERT integer;
  declare variable BONT_BESZ integer;
  declare variable D date;
  declare variable D2 date;
  declare variable SZAMLA integer;
  declare variable SZAMLASZAM varchar(30);
  declare variable KIMENO_SZAM varchar(30);
  declare variable HP integer;
  declare variable HPCS integer;
  declare variable BIZSZAM varchar(30);
  declare variable SZL integer;
  declare variable K integer;
  declare variable CS integer;
  declare variable G integer;

  /* An open invoice with one line at 27 % (key 11, AfaKulcs::Afa27, as every line here);
     closed by the caller. */
  declare procedure SZAMLA_UJ (A_CEG integer, A_EV smallint, A_IRANY smallint, A_TELEPHELY integer, A_PARTNER integer,
    A_SZAMLASZAM varchar(30), A_DATUM date, A_TERMEK integer, A_NEV varchar(60), A_MEEGYS integer, A_AR numeric(18,4),
    A_MENNYISEG numeric(18,6))
  returns (OUT_ID integer)
  as
    declare variable NETTO numeric(18,4);
  begin
    OUT_ID = gen_id(GEN_SZAMLA_ID, 1);
    insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID,
                         PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO,
                         FORMATUM_ID, NYELV1_ID, TELEPHELY_ID, USER_ID, SZVT_TELJIDO1, SZVT_TELJIDO2)
    values (:OUT_ID, :A_CEG, :A_EV, :A_SZAMLASZAM, :A_IRANY, 1, 1, :A_PARTNER, 0,
            (select first 1 PCIM_ID from PCIMEK where PARTNER_ID = :A_PARTNER order by PCIM_ID), 0, 2, :A_DATUM,
            :A_DATUM + 8, :A_DATUM, 1, 1, :A_TELEPHELY, 1, :A_DATUM, :A_DATUM);
    NETTO = A_AR * A_MENNYISEG;
    insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR,
                               MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO,
                               NINCS_KESZLETKEZELES)
    values (gen_id(GEN_SZAMLATETEL_ID, 1), :OUT_ID, 1, :A_TERMEK, :A_NEV, 11, :A_AR, :A_AR, :A_MENNYISEG, :A_MEEGYS,
            :A_MENNYISEG, :A_MEEGYS, :NETTO, round(:NETTO * 27 / 100, 0), :NETTO + round(:NETTO * 27 / 100, 0), 1);
    suspend;
  end

  /* An open goods receipt of one product at 27 % into the warehouse. */
  declare procedure BEVETELEZES (A_CEG integer, A_EV smallint, A_TELEPHELY integer, A_RAKTAR integer, A_PARTNER integer,
    A_DATUM date, A_TERMEK integer, A_CIKKSZAM varchar(30), A_NEV varchar(60), A_AR numeric(18,4),
    A_MENNYISEG numeric(18,6))
  returns (OUT_ID integer)
  as
    declare variable NETTO numeric(18,4);
  begin
    OUT_ID = gen_id(GEN_SZALLITOLEVEL_ID, 1);
    insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, PENZNEM_ID, ARFOLYAM, PARTNER_ID,
                                 PCIM_ID, PARTNERVALTOZAT_ID, PCIMVALTOZAT_ID, TELEPHELY_ID, FIZETESIMOD_ID, USER_ID,
                                 SZ_KELTE, RAKTAR_ID)
    values (:OUT_ID, :A_CEG, :A_EV, 1, 7, 1, 1, :A_PARTNER,
            (select first 1 PCIM_ID from PCIMEK where PARTNER_ID = :A_PARTNER order by PCIM_ID), 0, 0, :A_TELEPHELY, 2,
            1, :A_DATUM, :A_RAKTAR);
    NETTO = A_AR * A_MENNYISEG;
    insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, MEGNEVEZES,
                                 AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO,
                                 AFA, BRUTTO)
    values (gen_id(GEN_SZALLITOTETEL_ID, 1), :OUT_ID, :A_RAKTAR, :A_TERMEK, :A_CIKKSZAM, :A_NEV, 11, :A_AR, :A_AR,
            :A_MENNYISEG, 1, :A_MENNYISEG, 1, :NETTO, round(:NETTO * 27 / 100, 0), :NETTO + round(:NETTO * 27 / 100, 0));
    suspend;
  end

  /* A pre-recorded entry with one item group of the document's date, booked on A_KONYVELES
     (the day of the posting); finalised by KONYVELES_VEGLEGES. */
  declare procedure KONYVELES_UJ (A_CEG integer, A_EV integer, A_NAPLO integer, A_TELEPHELY integer,
    A_BIZONYLATSZAM varchar(30), A_MEGNEVEZES varchar(150), A_CSOPORTNEV varchar(150), A_KONYVELES date, A_DATUM date,
    A_FSZJELLEG smallint, A_AFATIPUS smallint, A_FIZMOD integer, A_PARTNER integer, A_SZAMLASZAM varchar(30),
    A_KOTESSZAM varchar(30), A_KIEGY integer, A_KONTIR varchar(50), A_BRUTTO numeric(18,4))
  returns (OUT_KONYVELES integer, OUT_CSOPORT integer)
  as
  begin
    OUT_KONYVELES = gen_id(GEN_KONYVELES_ID, 1);
    insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, BIZONYLATSZAM,
                             MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME)
    values (:OUT_KONYVELES, :A_CEG, :A_EV, 1, :A_NAPLO, :A_KONYVELES, :A_BIZONYLATSZAM, :A_MEGNEVEZES, 1,
            current_timestamp);
    OUT_CSOPORT = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1);
    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, EFTDATUM,
                                         AFADATUM, SZVT_TELJIDO1, SZVT_TELJIDO2, FSZJELLEG, FIZETESIMOD_ID, PARTNER_ID,
                                         SZAMLASZAM, KOTESSZAM, SZ_KELTE, SZ_FIZHAT, AFATIPUS, BASEPENZNEM_ID,
                                         KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE,
                                         KEREKITES_KONYVEL, KEREKITES_KIEGY, KONTIR, BRUTTO)
    values (:OUT_CSOPORT, :OUT_KONYVELES, :A_TELEPHELY, :A_CSOPORTNEV, :A_DATUM, :A_DATUM,
            iif(:A_AFATIPUS = 20, null, :A_DATUM), iif(:A_AFATIPUS = 20, null, :A_DATUM), :A_FSZJELLEG, :A_FIZMOD,
            :A_PARTNER, :A_SZAMLASZAM, :A_KOTESSZAM, :A_DATUM, :A_DATUM + iif(:A_AFATIPUS = 20, 0, 8), :A_AFATIPUS, 1,
            1, :A_KIEGY, 0, 0, 0, 0, :A_KONTIR, :A_BRUTTO);
    suspend;
  end

  declare procedure CSOPORT_UJ (A_CSOPORT integer, A_NEV varchar(60), A_ESEMENY integer)
  returns (OUT_ID integer)
  as
  begin
    OUT_ID = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1);
    insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, GAZDASAGIESEMENY_ID,
                                         CSOP_MEGNEVEZES, ARFOLYAM_BASE)
    values (:OUT_ID, :A_CSOPORT, :A_ESEMENY, :A_NEV, 1);
    suspend;
  end

  /* One line in forints: one-sided when an account is null, the settlement amount where the
     item group has a settlement currency. */
  declare procedure SOR (A_G integer, A_T varchar(15), A_K varchar(15), A_OSSZEG numeric(18,4), A_KULCS integer,
    A_BONTAS integer, A_KIEGY smallint)
  as
  begin
    insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, AFAKULCS_ID,
                                  AFABONTAS_ID, OSSZEG_KONYVEL, OSSZEG_BASE, OSSZEG_KIEGY)
    values (gen_id(GEN_KONYVELESTETEL_ID, 1), :A_G, :A_T, :A_K, :A_KULCS, :A_BONTAS, :A_OSSZEG, :A_OSSZEG,
            iif(:A_KIEGY = 1, :A_OSSZEG, null));
  end

  /* A pre-recorded entry made final with its journal's next serial number. */
  declare procedure KONYVELES_VEGLEGES (A_KONYVELES integer)
  as
    declare variable S integer;
  begin
    update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = :A_KONYVELES;
    execute procedure SP_NAPLOSORSZAMGENERALAS(:A_KONYVELES) returning_values :S;
  end
begin
  select first 1 CEG_ID, BIZONYLAT_EV from CEGEK where ADOSZAM = '12345676-2-41' into :CEG, :BEV;
  if (CEG is null) then
    exit;
  if (exists(select 1 from SZAMLAK where CEG_ID = :CEG)) then
    exit;
  select first 1 UZLETIEV_ID, maxvalue(KEZDETE, minvalue(VEGE, current_date) - 10) from UZLETIEVEK
  where CEG_ID = :CEG and LEZARVA = 0 and KEZDETE <= current_date order by KEZDETE desc into :EV, :D;
  if (EV is null) then
    exit;
  D2 = minvalue(D + 2, current_date);
  select first 1 TELEPHELY_ID from TELEPHELYEK where CEG_ID = :CEG order by KOZPONT desc, TELEPHELY_ID into :TELEPHELY;
  select first 1 RAKTAR_ID from RAKTARAK where CEG_ID = :CEG order by RAKTAR_ID into :RAKTAR;
  select first 1 PENZTAR_ID from PENZTARAK where CEG_ID = :CEG and D_EFAULT = 1 into :PENZTAR;
  select PARTNER_ID from PARTNEREK where NEV = 'Alföldi Kereskedőház Kft.' into :VEVO;
  select PARTNER_ID from PARTNEREK where NEV = 'Dunántúli Alapanyag Zrt.' into :SZALLITO;
  select TERMEK_ID from TERMEKEK where CEG_ID = :CEG and CIKKSZAM = '2001' into :SZOLG;
  select TERMEK_ID from TERMEKEK where CEG_ID = :CEG and CIKKSZAM = '1001' into :PAPIR;
  select TERMEK_ID from TERMEKEK where CEG_ID = :CEG and CIKKSZAM = '1002' into :TOLL;
  select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 1 order by NAPLO_ID into :NAPLO_VEVO;
  select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 2 order by NAPLO_ID into :NAPLO_SZALL;
  select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 6 and FOKONYVISZAM = '381'
  order by NAPLO_ID into :NAPLO_PENZTAR;
  select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 5 and FOKONYVISZAM = '384'
  order by NAPLO_ID into :NAPLO_BANK;
  /* The VAT return's lines of a domestic 27 % sale and purchase, as the built-in breakdown names them. */
  select first 1 AFABONTAS_ID from AFABONTASOK where AFABONT_AZONOSITO = '007' order by AFABONTAS_ID into :BONT_ERT;
  select first 1 AFABONTAS_ID from AFABONTASOK where AFABONT_AZONOSITO = '066' order by AFABONTAS_ID into :BONT_BESZ;
  if (TELEPHELY is null or RAKTAR is null or PENZTAR is null or VEVO is null or SZALLITO is null or SZOLG is null
      or PAPIR is null or TOLL is null or NAPLO_VEVO is null or NAPLO_SZALL is null or NAPLO_PENZTAR is null
      or NAPLO_BANK is null or BONT_ERT is null or BONT_BESZ is null) then
    exit;

  /* Outgoing invoices: four hours of system administration, posted; two hours, closed. */
  execute procedure SZAMLA_UJ(:CEG, :BEV, -1, :TELEPHELY, :VEVO, null, :D, :SZOLG, 'Rendszergazdai szolgáltatás', 6,
                              12000, 4) returning_values :SZAMLA;
  execute procedure SP_SZAMLALEZAR(:SZAMLA, 0) returning_values :KIMENO_SZAM;
  execute procedure KONYVELES_UJ(:CEG, :EV, :NAPLO_VEVO, :TELEPHELY, :KIMENO_SZAM,
                                 'Feladás OSZ-ból (' || :KIMENO_SZAM || ')', 'Feladott számla - ' || :KIMENO_SZAM,
                                 current_date, :D,
                                 1, 1, 2, :VEVO, :KIMENO_SZAM, null, null, 'T: 311 ; K: 467, 912', 60960)
    returning_values :K, :CS;
  execute procedure CSOPORT_UJ(:CS, 'Rendszergazdai szolgáltatás', null) returning_values :G;
  execute procedure SOR(:G, '311', null, 60960, null, null, 0);
  execute procedure SOR(:G, null, '912', 48000, 11, :BONT_ERT, 0);
  execute procedure SOR(:G, null, '467', 12960, 11, :BONT_ERT, 0);
  execute procedure KONYVELES_VEGLEGES(:K);
  insert into FELADAS_SZAMLAK (KONYVELES_ID, SZAMLA_ID, USER_ID, CEG_ID) values (:K, :SZAMLA, 1, :CEG);

  execute procedure SZAMLA_UJ(:CEG, :BEV, -1, :TELEPHELY, :VEVO, null, :D2, :SZOLG, 'Rendszergazdai szolgáltatás', 6,
                              12000, 2) returning_values :SZAMLA;
  execute procedure SP_SZAMLALEZAR(:SZAMLA, 0) returning_values :SZAMLASZAM;
  /* The demo's invoices were never issued: the online-invoice queue does not send them. */
  delete from NAVONLINEINVOICE where CEG_ID = :CEG;

  /* Incoming invoices of office supplies bought for use, under the supplier's numbers. */
  SZAMLASZAM = 'DA-' || BEV || '/0147';
  execute procedure SZAMLA_UJ(:CEG, :BEV, 1, :TELEPHELY, :SZALLITO, :SZAMLASZAM, :D, null, 'Irodaszerek', 1, 40000, 1)
    returning_values :SZAMLA;
  execute procedure SP_SZAMLALEZAR(:SZAMLA, 0) returning_values :SZAMLASZAM;
  execute procedure KONYVELES_UJ(:CEG, :EV, :NAPLO_SZALL, :TELEPHELY, :SZAMLASZAM,
                                 'Feladás OSZ-ból (' || :SZAMLASZAM || ')', 'Feladott számla - ' || :SZAMLASZAM,
                                 current_date, :D,
                                 2, 1, 2, :SZALLITO, :SZAMLASZAM, null, null, 'T: 466, 511 ; K: 454', 50800)
    returning_values :K, :CS;
  execute procedure CSOPORT_UJ(:CS, 'Irodaszerek', null) returning_values :G;
  execute procedure SOR(:G, null, '454', 50800, null, null, 0);
  execute procedure SOR(:G, '511', null, 40000, 11, null, 0);
  execute procedure SOR(:G, '466', null, 10800, 11, :BONT_BESZ, 0);
  execute procedure KONYVELES_VEGLEGES(:K);
  insert into FELADAS_SZAMLAK (KONYVELES_ID, SZAMLA_ID, USER_ID, CEG_ID) values (:K, :SZAMLA, 1, :CEG);

  SZAMLASZAM = 'DA-' || BEV || '/0162';
  execute procedure SZAMLA_UJ(:CEG, :BEV, 1, :TELEPHELY, :SZALLITO, :SZAMLASZAM, :D2, null, 'Csomagolóanyag', 1, 15000, 1)
    returning_values :SZAMLA;
  execute procedure SP_SZAMLALEZAR(:SZAMLA, 0) returning_values :SZAMLASZAM;

  /* Petty-cash vouchers of the everyday desk: a cash sale, posted; cash taken from the bank,
     closed. */
  HP = gen_id(GEN_PENZTARBIZONYLAT_ID, 1);
  insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, IRANY, KELTE,
                                  KIALLITO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, T_MEGNEVEZES)
  values (:HP, :CEG, :TELEPHELY, :EV, :PENZTAR, 1, :D, 1, 1, 1, 'Kovács Éva');
  HPCS = gen_id(GEN_HPTETELGAZDESEMCSOPORT_ID, 1);
  insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, GAZDASAGIESEMENY_ID,
                                        CSOP_MEGNEVEZES, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KEREKITVE)
  values (:HPCS, :HP, (select first 1 GAZDASAGIESEMENY_ID from GAZDASAGIESEMENYEK where UZLETIEV_ID = :EV
                       and MEGNEVEZES = 'Áru eladás készpénzért'), 'Áru eladás készpénzért', 12700, 12700, 12700);
  insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID,
                                       T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL,
                                       OSSZEG_KIEGY)
  values (gen_id(GEN_PENZTARBIZONYLATTETEL_ID, 1), :HP, :HPCS, '381', '911', 11, :BONT_ERT, 10000, 10000, 0);
  insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID,
                                       T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL,
                                       OSSZEG_KIEGY)
  values (gen_id(GEN_PENZTARBIZONYLATTETEL_ID, 1), :HP, :HPCS, '381', '467', 11, :BONT_ERT, 2700, 2700, 0);
  execute procedure SP_PENZTARBIZONYLATLEZAR(:HP) returning_values :BIZSZAM;
  /* Posted as the petty-cash posting books a business event without an open item: a
     settlement-type group of the cash journal, the voucher's lines as they stand. */
  execute procedure KONYVELES_UJ(:CEG, :EV, :NAPLO_PENZTAR, :TELEPHELY, :BIZSZAM, 'Áru eladás készpénzért',
                                 'Kovács Éva', :D, :D, 3, 20, 1, null, null, null, 1, 'T: 381 ; K: 467, 911', 12700)
    returning_values :K, :CS;
  execute procedure CSOPORT_UJ(:CS, 'Áru eladás készpénzért', (select GAZDASAGIESEMENY_ID from HPTETELGAZDESEMCSOPORTOK
                                                               where HPTETELGAZDESEMCSOPORT_ID = :HPCS))
    returning_values :G;
  execute procedure SOR(:G, '381', '911', 10000, 11, :BONT_ERT, 1);
  execute procedure SOR(:G, '381', '467', 2700, 11, :BONT_ERT, 1);
  execute procedure KONYVELES_VEGLEGES(:K);
  insert into FELADAS_HP (KONYVELES_ID, PENZTARBIZONYLAT_ID, USER_ID) values (:K, :HP, 1);

  HP = gen_id(GEN_PENZTARBIZONYLAT_ID, 1);
  insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, IRANY, KELTE,
                                  KIALLITO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, T_MEGNEVEZES)
  values (:HP, :CEG, :TELEPHELY, :EV, :PENZTAR, 1, :D2, 1, 1, 1, 'Minta Kereskedelmi Kft.');
  HPCS = gen_id(GEN_HPTETELGAZDESEMCSOPORT_ID, 1);
  insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, CSOP_MEGNEVEZES, OSSZEG_BASE,
                                        OSSZEG_KONYVEL, OSSZEG_KEREKITVE)
  values (:HPCS, :HP, 'Készpénzfelvétel bankból', 150000, 150000, 150000);
  insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID,
                                       T_FKVSZ, K_FKVSZ, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY)
  values (gen_id(GEN_PENZTARBIZONYLATTETEL_ID, 1), :HP, :HPCS, '381', '389', 150000, 150000, 0);
  execute procedure SP_PENZTARBIZONYLATLEZAR(:HP) returning_values :BIZSZAM;

  /* Goods receipts into the warehouse: copy paper, closed (the stock moves in); pens, open. */
  execute procedure BEVETELEZES(:CEG, :BEV, :TELEPHELY, :RAKTAR, :SZALLITO, :D, :PAPIR, '1001', 'Másolópapír A4 80 g',
                                1350, 200) returning_values :SZL;
  execute procedure SP_SZALLITOLEZAR(:SZL) returning_values :BIZSZAM;
  execute procedure BEVETELEZES(:CEG, :BEV, :TELEPHELY, :RAKTAR, :SZALLITO, :D2, :TOLL, '1002', 'Golyóstoll kék', 120, 100)
    returning_values :SZL;

  /* The bank statement of the second day: the customer paid the posted invoice; its entry
     waits among the pre-recordings. */
  BIZSZAM = 'K-' || BEV || '/001';
  execute procedure KONYVELES_UJ(:CEG, :EV, :NAPLO_BANK, :TELEPHELY, :BIZSZAM, 'Banki feladás (' || :BIZSZAM || ')',
                                 'Kiegyenlítés', current_date, :D2, 1, 20, 2, :VEVO, null, :KIMENO_SZAM, 1, 'T: 384 ; K: 311', 60960)
    returning_values :K, :CS;
  execute procedure CSOPORT_UJ(:CS, 'Kiegyenlítés: ' || :KIMENO_SZAM, null) returning_values :G;
  execute procedure SOR(:G, '384', '311', 60960, null, null, 1);
  insert into BANK_FELADASOK (BANK_FELADAS_ID, CEG_ID, FAJL_HASH, KIVONATSZAM, KONYVELES_ID)
  values (gen_id(GEN_BANK_FELADAS_ID, 1), :CEG, 'DEMO-' || :BIZSZAM, :BIZSZAM, :K);
end^

set term ; ^
