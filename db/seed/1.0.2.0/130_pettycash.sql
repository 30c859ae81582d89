/* The document types of the petty-cash number blocks, which the database makes with
   each cash desk and the block register does not let anyone edit or clone: 18 receipts,
   19 payments. Cash desks that existed before their blocks were made by the database get
   both now, in the firm's document year. Only missing rows are added. */
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 18, 'Bevételi pénztárbizonylat' from RDB$DATABASE
  where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 18);
insert into BIZONYLATTIPUSOK (BIZONYLATTIPUS_ID, MEGNEVEZES)
  select 19, 'Kiadási pénztárbizonylat' from RDB$DATABASE
  where not exists (select 1 from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 19);

set term ^ ;
execute block as
  declare variable PENZTAR integer;
  declare variable CEG integer;
  declare variable EV smallint;
  declare variable KOD varchar(8);
  declare variable BE_BIZ integer;
  declare variable KI_BIZ integer;
begin
  for select P.PENZTAR_ID, P.CEG_ID, C.BIZONYLAT_EV,
             coalesce(nullif(trim(P.PENZTARKOD), ''), cast(P.PENZTAR_ID as varchar(8))),
             P.BE_BIZONYLATSZAM_ID, P.KI_BIZONYLATSZAM_ID
      from PENZTARAK P join CEGEK C on C.CEG_ID = P.CEG_ID
      where P.BE_BIZONYLATSZAM_ID is null or P.KI_BIZONYLATSZAM_ID is null
      into :PENZTAR, :CEG, :EV, :KOD, :BE_BIZ, :KI_BIZ
  do
  begin
    if (BE_BIZ is null) then
      execute procedure SP_PENZTAR_UJTOMB(:CEG, :EV, 18, 'B-' || :KOD, '%EV%', 5) returning_values :BE_BIZ;
    if (KI_BIZ is null) then
      execute procedure SP_PENZTAR_UJTOMB(:CEG, :EV, 19, 'K-' || :KOD, '%EV%', 5) returning_values :KI_BIZ;
    update PENZTARAK set BE_BIZONYLATSZAM_ID = :BE_BIZ, KI_BIZONYLATSZAM_ID = :KI_BIZ where PENZTAR_ID = :PENZTAR;
  end
end^
set term ; ^
