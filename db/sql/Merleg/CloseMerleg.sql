/* Closes the statement: stamped now by the user, base statement or not; a new base
   statement takes the mark from the year's other statements of the same kind. */
execute block (MERLEG_ID integer = :MERLEG_ID, USER_ID integer = :USER_ID, NYITO smallint = :NYITO)
as
  declare variable UZLETIEV_ID integer;
  declare variable EREDMENY smallint;
begin
  select M.UZLETIEV_ID, S.EREDMENY from MERLEGEK M join MERLEGSABLONOK S on S.MERLEGSABLON_ID = M.MERLEGSABLON_ID
  where M.MERLEG_ID = :MERLEG_ID into :UZLETIEV_ID, :EREDMENY;
  if (NYITO = 1) then
    update MERLEGEK M set M.NYITO = 0
    where M.UZLETIEV_ID = :UZLETIEV_ID and M.MERLEG_ID <> :MERLEG_ID and M.NYITO = 1
      and exists(select 1 from MERLEGSABLONOK S where S.MERLEGSABLON_ID = M.MERLEGSABLON_ID and S.EREDMENY = :EREDMENY);
  update MERLEGEK set LEZARVA = current_timestamp, LEZARTA_USER_ID = :USER_ID, NYITO = :NYITO
  where MERLEG_ID = :MERLEG_ID;
end
