execute block (IN_ID integer = :KONYVELES_ID)
returns (OUT_NAPLO_ID integer, OUT_NAPLOMEGNEV varchar(40), OUT_SORSZAM integer, OUT_KP smallint)
as
begin
  /* A pre-recorded entry becomes final, recorded today, and gets the next serial number
     of its journal in this same transaction. An entry that is not pre-recorded any more
     (posted meanwhile from another workstation) returns no row and changes nothing. */
  update KONYVELESEK set ELOROGZITES = 0, KONYVELESDATUMA = current_date
  where KONYVELES_ID = :IN_ID and ELOROGZITES = 1;
  if (row_count = 0) then
    exit;
  select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:IN_ID) into :OUT_SORSZAM;
  select K.NAPLO_ID, N.MEGNEVEZES from KONYVELESEK K join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
  where K.KONYVELES_ID = :IN_ID into :OUT_NAPLO_ID, :OUT_NAPLOMEGNEV;
  OUT_KP = iif(exists(select 1 from KONYVELESTETELCSOPORTOK C join FIZETESIMODOK F on F.FIZETESIMOD_ID = C.FIZETESIMOD_ID
                      where C.KONYVELES_ID = :IN_ID and F.KP = 1), 1, 0);
  suspend;
end
