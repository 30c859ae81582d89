/* Demonstration products of the demo firm: a few groups below its root group, goods and
   services with prices, a promotion and a quantity discount, all on the 27 % key 11
   (AfaKulcs::Afa27). Runs after 030_demo_firm.sql; a second run adds nothing. */

set term ^ ;

execute block
as
  declare variable CEG integer;
  declare variable GYOKER integer;
  declare variable IRODA integer;
  declare variable SZOLG integer;
  declare variable LISTA integer;
  declare variable T1 integer;
  declare variable T2 integer;
begin
  select first 1 CEG_ID from CEGEK where ADOSZAM = '12345676-2-41' into :CEG;
  if (CEG is null or exists(select 1 from TERMEKEK where CEG_ID = :CEG)) then
    exit;
  select TERMEKCSOPORT_ID from TERMEKCSOPORTOK where CEG_ID = :CEG and TERMEKCSOPORT_ID < 0 and NEMBESOROLT = 0
    into :GYOKER;
  IRODA = gen_id(GEN_TERMEKCSOPORT_ID, 1);
  insert into TERMEKCSOPORTOK (TERMEKCSOPORT_ID, MEGNEVEZES, PARENT_ID, CEG_ID) values (:IRODA, 'Irodaszerek', :GYOKER, :CEG);
  SZOLG = gen_id(GEN_TERMEKCSOPORT_ID, 1);
  insert into TERMEKCSOPORTOK (TERMEKCSOPORT_ID, MEGNEVEZES, PARENT_ID, CEG_ID) values (:SZOLG, 'Szolgáltatások', :GYOKER, :CEG);

  T1 = gen_id(GEN_TERMEK_ID, 1);
  insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, SZAMLANEV, MEEGYS1_ID, AFAKULCS_ID, FOGYAR,
                        BESZAR, ARLISTARA, VONALKOD, MODOSITOTTA_ID, TERMEKCSOPORT_ID, BESOROLASIREND)
  values (:T1, :CEG, 0, 'Másolópapír A4 80 g', '1001', 'Másolópapír A4 80 g', 1, 11, 1890, 1350, 1, '5990000000017', 1,
          :IRODA, '4802');
  T2 = gen_id(GEN_TERMEK_ID, 1);
  insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, SZAMLANEV, MEEGYS1_ID, AFAKULCS_ID, FOGYAR,
                        BESZAR, ARLISTARA, MODOSITOTTA_ID, TERMEKCSOPORT_ID)
  values (:T2, :CEG, 0, 'Golyóstoll kék', '1002', 'Golyóstoll kék', 1, 11, 250, 120, 1, 1, :IRODA);
  insert into TERMEKEK (TERMEK_ID, CEG_ID, SZOLGALTATAS, MEGNEVEZES, CIKKSZAM, SZAMLANEV, MEEGYS1_ID, AFAKULCS_ID, FOGYAR,
                        ARLISTARA, MODOSITOTTA_ID, TERMEKCSOPORT_ID, BESOROLASIREND)
  values (gen_id(GEN_TERMEK_ID, 1), :CEG, 1, 'Rendszergazdai szolgáltatás', '2001', 'Rendszergazdai szolgáltatás', 6, 11,
          12000, 1, 1, :SZOLG, '62.02.2');

  LISTA = gen_id(GEN_EGYEDIAR_ID, 1);
  insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, DATUM, KEZDETE, VEGE)
  values (:LISTA, :CEG, 2, 'Tanévkezdő akció', current_timestamp, current_date, dateadd(30 day to current_date));
  insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, MINDARABSZAM) values (:LISTA, :T2, 20, 200, 0);
  LISTA = gen_id(GEN_EGYEDIAR_ID, 1);
  insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, DATUM, KEZDETE)
  values (:LISTA, :CEG, 3, 'Papír nagyobb tételben', current_timestamp, current_date);
  insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, MINDARABSZAM) values (:LISTA, :T1, 5, 1796, 10);
  insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, MINDARABSZAM) values (:LISTA, :T1, 10, 1701, 50);
end^

set term ; ^
