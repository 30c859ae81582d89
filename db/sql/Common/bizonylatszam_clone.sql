execute block (IN_ID integer = :BIZONYLATSZAM_ID) returns (OUT_BIZONYLATSZAM_ID integer)
as
  declare variable UJ_ELOTAG varchar(10);
begin
  /* Closes a block and opens its successor: the same firm, year, type, width, suffix,
     continuity and copies; the prefix gets a "1" (a 10-character prefix keeps its last 9
     first; a null prefix stays null); serials from 1, unused. Returns the new key. */
  OUT_BIZONYLATSZAM_ID = null;
  if (not exists(select 1 from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = :IN_ID)) then
  begin
    suspend;
    exit;
  end
  update BIZONYLATSZAMOK set LEZARVA = 1 where BIZONYLATSZAM_ID = :IN_ID;
  select ELOTAG from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = :IN_ID into :UJ_ELOTAG;
  if (char_length(UJ_ELOTAG) = 10) then
    UJ_ELOTAG = right(UJ_ELOTAG, 9);
  UJ_ELOTAG = UJ_ELOTAG || '1';
  OUT_BIZONYLATSZAM_ID = gen_id(GEN_BIZONYLATSZAM_ID, 1);
  insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, SORSZAM,
                               SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, HASZNALATBAVETEL,
                               UTOLSOHASZNALAT, LEZARVA)
  select :OUT_BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, 1, 1, SORSZAMHOSSZ, :UJ_ELOTAG, UTOTAG,
         FOLYAMATOS, PLD, null, null, 0
  from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = :IN_ID;
  suspend;
end
