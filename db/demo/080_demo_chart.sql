/* The demo firm's chart of accounts: the demo's own chart, laid out in classes 1 to 9
   with the accounts its documents, business events and posting settings use (311
   customers, 381 cash, 384 bank, 453 advances received (a sales VAT base), 454 suppliers,
   466/467 input and output VAT, 4791 reverse-charge VAT, 511 materials, 811-831 the merged
   cost types, 877/977 exchange differences (the profit and loss account's other financial
   expenses and income), 911 sales revenue, ...). Classes and groups are main accounts (JELLEG 0),
   the rest postable. Applied only to the demo database, after the demo firm, for each
   of its business years; an account already there is left as it is. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable EV integer;
  declare procedure SP_DEMO_SZAMLATUKOR_ADD (
    A_CEG integer, A_EV integer, A_FKVSZ varchar(15), A_JELLEG integer, A_TIPUS integer, A_AFATIPUS integer,
    A_TERMEK smallint, A_ADOTT smallint, A_KAPOTT smallint, A_NEV varchar(150))
  as
  begin
    if (not exists(select 1 from SZAMLATUKROK where CEG_ID = :A_CEG and UZLETIEV_ID = :A_EV
                   and FOKONYVISZAMLA = :A_FKVSZ)) then
      insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, AFATIPUS,
                                MEGNEVEZES_HU, TERMEKFKVSZ, ELOLEG_ADOTT, ELOLEG_KAPOTT)
      values (gen_id(GEN_SZAMLATUKOR_ID, 1), :A_CEG, :A_EV, :A_FKVSZ, :A_JELLEG, :A_TIPUS, :A_AFATIPUS,
              :A_NEV, :A_TERMEK, :A_ADOTT, :A_KAPOTT);
  end
begin
  for select e.CEG_ID, e.UZLETIEV_ID from UZLETIEVEK e join CEGEK c on c.CEG_ID = e.CEG_ID
      where c.ADOSZAM = '12345676-2-41'
      into :CEG, :EV
  do
  begin
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '1', 0, null, null, 0, 0, 0, 'Befektetett eszközök');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '11', 0, null, null, 0, 0, 0, 'Immateriális javak');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '114', 1, null, null, 0, 0, 0, 'Szellemi termékek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '12', 0, null, null, 0, 0, 0, 'Ingatlanok és kapcsolódó vagyoni értékű jogok');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '121', 1, null, null, 0, 0, 0, 'Telkek, földterületek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '122', 1, null, null, 0, 0, 0, 'Épületek, épületrészek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '14', 0, null, null, 0, 0, 0, 'Egyéb berendezések, felszerelések, járművek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '141', 1, null, null, 0, 0, 0, 'Üzemi (üzleti) berendezések, felszerelések');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '142', 1, null, null, 0, 0, 0, 'Járművek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '143', 1, null, null, 0, 0, 0, 'Irodai, igazgatási berendezések és felszerelések');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '148', 1, null, null, 0, 0, 0, 'Egyéb berendezések, felszerelések, járművek terv szerinti értékcsökkenése');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '149', 1, null, null, 0, 0, 0, 'Egyéb berendezések, felszerelések, járművek terven felüli értékcsökkenése');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '2', 0, null, null, 0, 0, 0, 'Készletek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '21', 0, null, null, 0, 0, 0, 'Anyagok');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '211', 1, null, null, 1, 0, 0, 'Nyers- és alapanyagok');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '26', 0, null, null, 0, 0, 0, 'Áruk');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '261', 1, null, null, 1, 0, 0, 'Kereskedelmi áruk');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '3', 0, null, null, 0, 0, 0, 'Követelések, pénzügyi eszközök');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '31', 0, null, null, 0, 0, 0, 'Követelések áruszállításból és szolgáltatásból (vevők)');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '311', 1, 1, null, 0, 0, 0, 'Belföldi vevők');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '312', 1, 1, null, 0, 0, 0, 'Külföldi vevők');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '35', 0, null, null, 0, 0, 0, 'Adott előlegek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '351', 1, null, null, 0, 1, 0, 'Immateriális javakra adott előlegek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '352', 1, null, null, 0, 1, 0, 'Készletekre adott előlegek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '38', 0, null, null, 0, 0, 0, 'Pénzeszközök');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '381', 1, 4, null, 0, 0, 0, 'Pénztár');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '384', 1, 3, null, 0, 0, 0, 'Elszámolási betétszámla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '385', 1, 3, null, 0, 0, 0, 'Devizabetétszámla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '389', 1, null, null, 0, 0, 0, 'Átvezetési számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '4', 0, null, null, 0, 0, 0, 'Források');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '41', 0, null, null, 0, 0, 0, 'Saját tőke');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '411', 1, null, null, 0, 0, 0, 'Jegyzett tőke');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '413', 1, null, null, 0, 0, 0, 'Eredménytartalék');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '419', 1, null, null, 0, 0, 0, 'Adózott eredmény');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '45', 0, null, null, 0, 0, 0, 'Rövid lejáratú kötelezettségek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '453', 1, null, 1, 0, 0, 1, 'Vevőktől kapott előlegek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '454', 1, 2, null, 0, 0, 0, 'Belföldi szállítók');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '455', 1, 2, null, 0, 0, 0, 'Külföldi szállítók');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '46', 0, null, null, 0, 0, 0, 'Adó- és egyéb elszámolások');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '462', 1, null, null, 0, 0, 0, 'Személyi jövedelemadó elszámolása');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '466', 1, null, 4, 0, 0, 0, 'Előzetesen felszámított általános forgalmi adó');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '467', 1, null, 3, 0, 0, 0, 'Fizetendő általános forgalmi adó');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '468', 1, null, null, 0, 0, 0, 'Általános forgalmi adó elszámolási számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '469', 1, null, null, 0, 0, 0, 'Helyi adók elszámolási számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '47', 0, null, null, 0, 0, 0, 'Munkavállalókkal kapcsolatos elszámolások');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '471', 1, null, null, 0, 0, 0, 'Jövedelemelszámolási számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '479', 0, null, null, 0, 0, 0, 'Különféle egyéb rövid lejáratú kötelezettségek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '4791', 1, null, 4, 0, 0, 0, 'Fordított adózású ÁFA elszámolása');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '49', 0, null, null, 0, 0, 0, 'Évi mérlegszámlák');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '491', 1, null, null, 0, 0, 0, 'Nyitómérleg számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '492', 1, null, null, 0, 0, 0, 'Zárómérleg számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '493', 1, null, null, 0, 0, 0, 'Adózott eredmény elszámolási számla');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '5', 0, null, null, 0, 0, 0, 'Költségnemek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '51', 0, null, null, 0, 0, 0, 'Anyagköltség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '511', 1, null, 2, 0, 0, 0, 'Vásárolt anyagok költségei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '52', 0, null, null, 0, 0, 0, 'Igénybe vett szolgáltatások költségei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '521', 1, null, 2, 0, 0, 0, 'Szállítás-rakodás, raktározás költségei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '522', 1, null, 2, 0, 0, 0, 'Bérleti díjak');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '529', 1, null, 2, 0, 0, 0, 'Egyéb igénybe vett szolgáltatások költségei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '54', 0, null, null, 0, 0, 0, 'Bérköltség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '541', 1, null, null, 0, 0, 0, 'Munkabér');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '56', 0, null, null, 0, 0, 0, 'Bérjárulékok');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '561', 1, null, null, 0, 0, 0, 'Szociális hozzájárulási adó');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '57', 0, null, null, 0, 0, 0, 'Értékcsökkenési leírás');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '571', 1, null, null, 0, 0, 0, 'Terv szerinti értékcsökkenési leírás');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '58', 0, null, null, 0, 0, 0, 'Aktivált saját teljesítmények');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '581', 1, null, null, 0, 0, 0, 'Saját termelésű készletek állományváltozása');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '59', 0, null, null, 0, 0, 0, 'Költségnemek ellenszámlája');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '591', 1, null, null, 0, 0, 0, 'Költségnemek ellenszámlája');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '6', 0, null, null, 0, 0, 0, 'Költséghelyek, általános költségek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '61', 1, null, null, 0, 0, 0, 'Általános költségek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '7', 0, null, null, 0, 0, 0, 'Tevékenységek költségei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '71', 1, null, null, 0, 0, 0, 'Tevékenységek költségei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '8', 0, null, null, 0, 0, 0, 'Értékesítés elszámolt önköltsége és ráfordítások');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '81', 0, null, null, 0, 0, 0, 'Anyagjellegű ráfordítások');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '811', 1, null, null, 0, 0, 0, 'Anyagköltség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '812', 1, null, null, 0, 0, 0, 'Igénybe vett szolgáltatások értéke');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '813', 1, null, null, 0, 0, 0, 'Egyéb szolgáltatások értéke');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '814', 1, null, 2, 1, 0, 0, 'Eladott áruk beszerzési értéke');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '82', 0, null, null, 0, 0, 0, 'Személyi jellegű ráfordítások');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '821', 1, null, null, 0, 0, 0, 'Bérköltség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '822', 1, null, null, 0, 0, 0, 'Személyi jellegű egyéb kifizetések');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '823', 1, null, null, 0, 0, 0, 'Bérjárulékok');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '83', 0, null, null, 0, 0, 0, 'Értékcsökkenési leírás');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '831', 1, null, null, 0, 0, 0, 'Értékcsökkenési leírás');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '86', 0, null, null, 0, 0, 0, 'Egyéb ráfordítások');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '869', 1, 6, null, 0, 0, 0, 'Kerekítési veszteség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '87', 0, null, null, 0, 0, 0, 'Pénzügyi műveletek ráfordításai');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '877', 1, 8, null, 0, 0, 0, 'Árfolyamveszteség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '89', 1, null, null, 0, 0, 0, 'Társasági adó');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '9', 0, null, null, 0, 0, 0, 'Értékesítés árbevétele és bevételek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '91', 0, null, null, 0, 0, 0, 'Belföldi értékesítés árbevétele');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '911', 1, null, 1, 0, 0, 0, 'Belföldi értékesítés árbevétele - termék');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '912', 1, null, 1, 0, 0, 0, 'Belföldi értékesítés árbevétele - szolgáltatás');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '93', 0, null, null, 0, 0, 0, 'Export értékesítés árbevétele');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '931', 1, null, 1, 0, 0, 0, 'Export értékesítés árbevétele - termék');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '932', 1, null, 1, 0, 0, 0, 'Export értékesítés árbevétele - szolgáltatás');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '96', 0, null, null, 0, 0, 0, 'Egyéb bevételek');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '969', 1, 5, null, 0, 0, 0, 'Kerekítési nyereség');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '97', 0, null, null, 0, 0, 0, 'Pénzügyi műveletek bevételei');
  execute procedure SP_DEMO_SZAMLATUKOR_ADD(:CEG, :EV, '977', 1, 7, null, 0, 0, 0, 'Árfolyamnyereség');
  end
end^

set term ; ^
