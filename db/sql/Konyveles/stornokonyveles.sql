execute block (IN_ID integer = :KONYVELES_ID) returns (OUT_KONYVELES_ID integer)
as
  declare variable SORSZAM integer;
begin
  /* The reversing entry (SP_FK_KONYVELES_MASOLAS with its storno flag); a final one gets
     its serial number in this same transaction. No row: no such entry. */
  select OUT_KONYVELES_ID from SP_FK_KONYVELES_MASOLAS(:IN_ID, 1) into :OUT_KONYVELES_ID;
  if (OUT_KONYVELES_ID is null) then
    exit;
  if (exists(select 1 from KONYVELESEK where KONYVELES_ID = :OUT_KONYVELES_ID and ELOROGZITES = 0)) then
    select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:OUT_KONYVELES_ID) into :SORSZAM;
  suspend;
end
