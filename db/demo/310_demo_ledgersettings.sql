/* The demo firm's posting and closing settings for each open business year, naming only
   accounts of the demo chart (080_demo_chart.sql): domestic and foreign customers and
   suppliers, goods and services sold at home and abroad, purchases, VAT, advances,
   reverse-charge VAT, rounding and exchange differences, cash and bank, the cost-type
   merging into 811-831, and the closing through 493 / 419 / 492 / 491 with the year's
   closing journal (the opening with the next year's opening journal, when that year
   exists). The VAT breakdown is left to the program's built-in one. The general journal
   books the exchange differences, the cash journal the cash settlements. One business
   event per settlement kind (customer and supplier, bank and cash) of VAT type
   "Kiegyenlítés", so open items can be settled on the first day. Applied only to the demo
   database; a year with settings of its own keeps them, a second run adds nothing. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable EV integer;
  declare variable VEGE date;
  declare variable ZARO integer;
  declare variable NYITO integer;
  declare variable ESEMENY integer;
  declare variable XML blob sub_type text;
begin
  select first 1 c.CEG_ID from CEGEK c where c.ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null) then
    exit;
  XML = '<?xml version="1.0" encoding="iso-8859-2"?><root><class classtype="TFeladasConfig" reference_id="1">'
    || '<class name="Partner" classtype="TFeladasPartner" reference_id="2">'
    || '<class name="Vevo" classtype="TFeladasPartnerHely" reference_id="3">'
    || '<class name="Belfoldi" classtype="TFeladasDev" reference_id="4">'
    || '<member name="FkvszHUF" type="string">311</member><member name="FkvszDEV" type="string">311</member></class>'
    || '<class name="Kulfoldi" classtype="TFeladasDev" reference_id="5">'
    || '<member name="FkvszHUF" type="string">312</member><member name="FkvszDEV" type="string">312</member></class>'
    || '</class><class name="Szallito" classtype="TFeladasPartnerHely" reference_id="6">'
    || '<class name="Belfoldi" classtype="TFeladasDev" reference_id="7">'
    || '<member name="FkvszHUF" type="string">454</member><member name="FkvszDEV" type="string">454</member></class>'
    || '<class name="Kulfoldi" classtype="TFeladasDev" reference_id="8">'
    || '<member name="FkvszHUF" type="string">455</member><member name="FkvszDEV" type="string">455</member></class>'
    || '</class></class><class name="Termek" classtype="TFeladasTermek" reference_id="9">'
    || '<class name="BelfoldiErtekeites" classtype="TFeladasTermekTipus" reference_id="10">'
    || '<member name="FkvszTermek" type="string">911</member>'
    || '<member name="FkvszSzolgaltatas" type="string">912</member></class>'
    || '<class name="ExportErtekesites" classtype="TFeladasTermekTipus" reference_id="11">'
    || '<member name="FkvszTermek" type="string">931</member>'
    || '<member name="FkvszSzolgaltatas" type="string">932</member></class>'
    || '<class name="Beszerzes" classtype="TFeladasTermekTipus" reference_id="12">'
    || '<member name="FkvszTermek" type="string">511</member>'
    || '<member name="FkvszSzolgaltatas" type="string">529</member></class></class>'
    || '<class name="Afa" classtype="TFeladasAfa" reference_id="13">'
    || '<member name="FkvszErtekesites" type="string">467</member>'
    || '<member name="FkvszBeszerzes" type="string">466</member></class>'
    || '<class name="Specialis" classtype="TFeladasSpecialis" reference_id="14">'
    || '<member name="FkvszKompenzacio" type="string">389</member>'
    || '<class name="Eloleg" classtype="TFeladasEloleg" reference_id="15">'
    || '<member name="FkvszAdott" type="string">352</member><member name="FkvszKapott" type="string">453</member>'
    || '</class><member name="FkvszForditottAFA" type="string">4791</member>'
    || '<member name="KerekitesVeszteseg" type="string">869</member>'
    || '<member name="KerekitesNyereseg" type="string">969</member>'
    || '<member name="ArfolyamVeszteseg" type="string">877</member>'
    || '<member name="ArfolyamNyereseg" type="string">977</member>'
    || '<member name="ArfolyamVesztesegNR" type="string">877</member>'
    || '<member name="ArfolyamNyeresegNR" type="string">977</member>'
    || '<member name="AutoArfolyamKulonbozet" type="Boolean">False</member></class>'
    || '<class name="Penzeszkozok" classtype="TFeladasPenzeszkozok" reference_id="204">'
    || '<member name="Penztar" type="string">381</member><member name="Bank" type="string">384</member>'
    || '<member name="AutoKPKiegyenlites" type="Boolean">False</member></class>'
    || '<class name="ZarasConfig" classtype="TZarasConfig" reference_id="205">'
    || '<collection name="FFkszList" classtype="TZarasFkszList" itemclass="TCollectionItem" count="7" reference_id="206">'
    || '<class index="0" classtype="TZarasFksz" reference_id="207"><member name="FID" type="Integer">0</member>'
    || '<member name="FMegnevezes" type="string">Anyagköltség</member>'
    || '<member name="FForrasFkszTol" type="string">51</member><member name="FForrasFkszIg" type="string">52</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">811</member></class>'
    || '<class index="1" classtype="TZarasFksz" reference_id="208"><member name="FID" type="Integer">1</member>'
    || '<member name="FMegnevezes" type="string">Igénybevett szolg.</member>'
    || '<member name="FForrasFkszTol" type="string">52</member><member name="FForrasFkszIg" type="string">53</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">812</member></class>'
    || '<class index="2" classtype="TZarasFksz" reference_id="209"><member name="FID" type="Integer">2</member>'
    || '<member name="FMegnevezes" type="string">Egyéb költség</member>'
    || '<member name="FForrasFkszTol" type="string">53</member><member name="FForrasFkszIg" type="string">54</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">813</member></class>'
    || '<class index="3" classtype="TZarasFksz" reference_id="210"><member name="FID" type="Integer">3</member>'
    || '<member name="FMegnevezes" type="string">Bérköltség</member>'
    || '<member name="FForrasFkszTol" type="string">54</member><member name="FForrasFkszIg" type="string">55</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">821</member></class>'
    || '<class index="4" classtype="TZarasFksz" reference_id="211"><member name="FID" type="Integer">4</member>'
    || '<member name="FMegnevezes" type="string">Személy j. egyéb</member>'
    || '<member name="FForrasFkszTol" type="string">55</member><member name="FForrasFkszIg" type="string">56</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">822</member></class>'
    || '<class index="5" classtype="TZarasFksz" reference_id="212"><member name="FID" type="Integer">5</member>'
    || '<member name="FMegnevezes" type="string">Bérjárulékok</member>'
    || '<member name="FForrasFkszTol" type="string">56</member><member name="FForrasFkszIg" type="string">57</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">823</member></class>'
    || '<class index="6" classtype="TZarasFksz" reference_id="213"><member name="FID" type="Integer">6</member>'
    || '<member name="FMegnevezes" type="string">Értékcsökkenés</member>'
    || '<member name="FForrasFkszTol" type="string">57</member><member name="FForrasFkszIg" type="string">58</member>'
    || '<member name="FKoztesFksz" type="string"/><member name="FCelFksz" type="string">831</member></class>'
    || '</collection><member name="FNextID" type="Integer">0</member>'
    || '<member name="FOsszevezetesNaploID" type="Integer">900001</member>'
    || '<member name="FEredmenySzamlakFksz" type="string">493</member>'
    || '<member name="FEredmenySzamlakNaploID" type="Integer">900001</member>'
    || '<member name="FAdozottEredmenyFksz" type="string">419</member>'
    || '<member name="FAdozottEredmenyNaploID" type="Integer">900001</member>'
    || '<member name="FZarasFksz" type="string">492</member>'
    || '<member name="FZarasNaploID" type="Integer">900001</member>'
    || '<member name="FNyitasFksz" type="string">491</member>'
    || '<member name="FNyitasNaploID" type="Integer">900002</member></class>'
    || '<class name="FPenztargep" classtype="TFeladasPenztargep" reference_id="214">'
    || '<member name="FDefaultFeladParamESN" type="Boolean">False</member>'
    || '<member name="FDefaultFeladParamSZNVBN" type="Boolean">False</member>'
    || '<member name="FDefaultName" type="string">Pénztárgép árbevétel</member>'
    || '<member name="FDefaultSimpleUser" type="Integer">0</member>'
    || '<member name="ArbevetelFksz" type="string">911</member><member name="PenztarFksz" type="string">381</member>'
    || '<member name="KerekitesFksz" type="string">969</member><member name="AFAFksz" type="string">467</member>'
    || '<member name="VevoFksz" type="string">311</member>'
    || '<class name="FizetesiModFksz" classtype="TFeladasPenztargepFizmodFksz" reference_id="215">'
    || '<member name="Egyeb" type="string">389</member><member name="Ajand" type="string">389</member>'
    || '<member name="Erzsu" type="string">389</member><member name="Bankkatya" type="string">389</member>'
    || '<member name="Keszpenz" type="string">389</member><member name="Gyongy" type="string">389</member>'
    || '<member name="Huseg" type="string">389</member><member name="Smart" type="string">389</member>'
    || '<member name="Kupon" type="string">389</member><member name="Szech" type="string">389</member></class>'
    || '<member name="SavePath" type="string"/></class></class></root>';

  for select UZLETIEV_ID, VEGE from UZLETIEVEK where CEG_ID = :CEG and LEZARVA = 0 into :EV, :VEGE
  do
  begin
    ZARO = null;
    NYITO = null;
    select first 1 NAPLO_ID from NAPLOK where CEG_ID = :CEG and UZLETIEV_ID = :EV and NAPLOTIPUS_ID = 4
      order by NAPLO_ID into :ZARO;
    select first 1 N.NAPLO_ID from NAPLOK N join UZLETIEVEK U on U.UZLETIEV_ID = N.UZLETIEV_ID
      where N.CEG_ID = :CEG and N.NAPLOTIPUS_ID = 3 and U.CEG_ID = :CEG and U.KEZDETE = dateadd(1 day to :VEGE)
      order by N.NAPLO_ID into :NYITO;
    update UZLETIEVEK set PARAMETERS = replace(replace(:XML, '900001', cast(coalesce(:ZARO, 0) as varchar(11))), '900002',
                                              cast(coalesce(:NYITO, 0) as varchar(11)))
    where UZLETIEV_ID = :EV and (PARAMETERS is null or char_length(PARAMETERS) = 0);

    if (not exists(select 1 from NAPLOK where UZLETIEV_ID = :EV and ARFOLYAMDIFFELSZAMOLAS = 1)) then
      update NAPLOK set ARFOLYAMDIFFELSZAMOLAS = 1
      where NAPLO_ID = (select first 1 NAPLO_ID from NAPLOK where CEG_ID = :CEG and UZLETIEV_ID = :EV
                        and NAPLOTIPUS_ID = 0 order by NAPLO_ID);
    if (not exists(select 1 from NAPLOK where UZLETIEV_ID = :EV and KPKIEGYENLITES = 1)) then
      update NAPLOK set KPKIEGYENLITES = 1
      where NAPLO_ID = (select first 1 NAPLO_ID from NAPLOK where CEG_ID = :CEG and UZLETIEV_ID = :EV
                        and NAPLOTIPUS_ID = 6 order by NAPLO_ID);

    if (not exists(select 1 from GAZDASAGIESEMENYEK where CEG_ID = :CEG and UZLETIEV_ID = :EV and AFATIPUS = 20)) then
    begin
      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE, AFATIPUS)
      values (:ESEMENY, :CEG, 'Vevő kiegyenlítése bankszámlán', 5, :EV, 1, 1, 20);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '384', '311');

      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE, AFATIPUS)
      values (:ESEMENY, :CEG, 'Szállító kiegyenlítése bankszámláról', 5, :EV, 2, 1, 20);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '454', '384');

      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE, AFATIPUS)
      values (:ESEMENY, :CEG, 'Vevő kiegyenlítése készpénzben', 6, :EV, 1, 1, 20);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '381', '311');

      ESEMENY = gen_id(GEN_GAZDASAGIESEMENY_ID, 1);
      insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, UZLETIEV_ID,
                                      FSZJELLEG, PERCENTMODE, AFATIPUS)
      values (:ESEMENY, :CEG, 'Szállító kiegyenlítése készpénzben', 6, :EV, 2, 1, 20);
      insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, ERTEK, T_FKVSZ, K_FKVSZ)
      values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :ESEMENY, 100, '454', '381');
    end
  end
end^

set term ; ^
