/* Procedures of the invoice edit dialog and the key of the right-use log.

   SP_SZAMLA_CLOSEDUPDATE: the fields a closed invoice may still change (remark, deviating
   VAT fulfilment date, footer, interest mode and percent, deal). Nothing else of the row
   is touched, and an open invoice is left alone (it is saved as a whole instead).

   SP_HELYESBITOTETEL_MOD: on a correcting invoice the lines copied from the corrected
   invoice (SAJAT = 0) are not edited themselves; the user edits the invoice's own
   correcting line of the same corrected item (ELLENTETEL_ID). The procedure returns that
   own line, making it first when there is none: a copy of the corrected line with
   quantity and amounts 0 for an edit, or with the negated quantity and amounts for a
   delete (the whole line is taken back). An own line that exists already is returned as
   it is for an edit and is set to the negation for a delete. A line that is not a copied
   line of a correcting invoice gives 0. */

set term ^ ;

create or alter trigger LOGINLOG_ESEMENYEK_BI for LOGINLOG_ESEMENYEK
active before insert position 0
as
begin
  if (new.LOGINLOG_ESEMENY_ID is null) then new.LOGINLOG_ESEMENY_ID = gen_id(GEN_LOGINLOG_ESEMENY_ID, 1);
  new.CONNECTION_ID = current_connection;
  new.ESEMENY_IDO = current_timestamp;
end^

create or alter procedure SP_SZAMLA_CLOSEDUPDATE (IN_SZAMLA_ID integer, IN_MEGJEGYZES varchar(5000),
  IN_SZ_ELTEROAFATELJIDO date, IN_FOOTER varchar(5000), IN_KAMATMOD_ID integer, IN_KAMATSZAZ numeric(18,4),
  IN_UGYLET_ID integer)
as
begin
  update SZAMLAK set MEGJEGYZES = :IN_MEGJEGYZES, SZ_ELTEROAFATELJIDO = :IN_SZ_ELTEROAFATELJIDO,
    FOOTER = :IN_FOOTER, KAMATMOD_ID = :IN_KAMATMOD_ID, KAMATSZAZ = :IN_KAMATSZAZ, UGYLET_ID = :IN_UGYLET_ID
  where SZAMLA_ID = :IN_SZAMLA_ID and LEZARVA = 1;
end^

create or alter procedure SP_HELYESBITOTETEL_MOD (IN_SZAMLATETEL_ID integer, IN_DELETE smallint)
returns (OUT_SZAMLATETEL_ID integer)
as
declare variable SZ integer;
declare variable ELLEN integer;
declare variable SAJAT smallint;
declare variable JELLEG integer;
begin
  OUT_SZAMLATETEL_ID = 0;
  select T.SZAMLA_ID, coalesce(T.ELLENTETEL_ID, T.SZAMLATETEL_ID), T.SAJAT, S.SZAMLAJELLEG_ID
  from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID
  where T.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID
  into :SZ, :ELLEN, :SAJAT, :JELLEG;
  if (SZ is null or JELLEG <> 3 or SAJAT <> 0) then
  begin
    suspend;
    exit;
  end
  select first 1 SZAMLATETEL_ID from SZAMLATETELEK
  where SZAMLA_ID = :SZ and SAJAT = 1 and ELLENTETEL_ID = :ELLEN
  order by SZAMLATETEL_ID
  into :OUT_SZAMLATETEL_ID;
  if (OUT_SZAMLATETEL_ID is null or OUT_SZAMLATETEL_ID = 0) then
  begin
    OUT_SZAMLATETEL_ID = gen_id(GEN_SZAMLATETEL_ID, 1);
    insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
      MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, ELLENTETEL_ID, MEGRENDSZAM, FKVSZ, MEGJEGYZES,
      N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID, GYKOD_MUNKASZAM_ID,
      GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID)
    select :OUT_SZAMLATETEL_ID, SZAMLA_ID, 1, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR,
      iif(:IN_DELETE = 1, -MENNYISEG, 0), MEEGYS_ID, iif(:IN_DELETE = 1, -MENNYISEG_ALAP, 0), MEEGYSALAP_ID,
      iif(:IN_DELETE = 1, -NETTO, 0), iif(:IN_DELETE = 1, -AFA, 0), iif(:IN_DELETE = 1, -BRUTTO, 0),
      :ELLEN, MEGRENDSZAM, FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES,
      BESOROLASIREND_ID, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID
    from SZAMLATETELEK where SZAMLATETEL_ID = :IN_SZAMLATETEL_ID;
  end
  else if (IN_DELETE = 1) then
    update SZAMLATETELEK O set
      MENNYISEG = (select -C.MENNYISEG from SZAMLATETELEK C where C.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID),
      MENNYISEG_ALAP = (select -C.MENNYISEG_ALAP from SZAMLATETELEK C where C.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID),
      NETTO = (select -C.NETTO from SZAMLATETELEK C where C.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID),
      AFA = (select -C.AFA from SZAMLATETELEK C where C.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID),
      BRUTTO = (select -C.BRUTTO from SZAMLATETELEK C where C.SZAMLATETEL_ID = :IN_SZAMLATETEL_ID)
    where O.SZAMLATETEL_ID = :OUT_SZAMLATETEL_ID;
  suspend;
end^

set term ; ^
