/* The entry's vouchers whose cash closing period is still open go with their links (a
   voucher in a closed period, or in none, stays). */
execute block (KONYVELES_ID integer = :KONYVELES_ID)
as
declare variable BIZ integer;
begin
  for select F.PENZTARBIZONYLAT_ID from FELADAS_HP F
      join PENZTARBIZONYLATOK B on B.PENZTARBIZONYLAT_ID = F.PENZTARBIZONYLAT_ID
      join PENZTARZARASOK Z on Z.PENZTARZARAS_ID = B.PENZTARZARAS_ID
      where F.KONYVELES_ID = :KONYVELES_ID and Z.ZARAS is null
      into :BIZ
  do
  begin
    delete from FELADAS_HP where PENZTARBIZONYLAT_ID = :BIZ;
    delete from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :BIZ;
  end
end
