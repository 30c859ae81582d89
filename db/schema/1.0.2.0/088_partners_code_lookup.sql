/* The automatic partner code through IDX_PARTNEREK_KODSZAM (087): the same rule as before,
   the firm's highest numeric code + 1 and at least 1001, read from the top of the firm's
   range of the index. */
set term ^ ;

create or alter trigger TRG_PARTNEREK_KOD for PARTNEREK active before insert position 10
as
  declare variable KULCS varchar(40);
begin
  if (new.PARTNER_ID is null) then
    new.PARTNER_ID = next value for GEN_PARTNER_ID;
  if (new.PARTNERKOD is null or trim(new.PARTNERKOD) = '') then
  begin
    select max(iif(PARTNERKOD similar to '[0-9]{1,18}', lpad(CEG_ID, 11, '0') || lpad(PARTNERKOD, 18, '0'), null))
      from PARTNEREK
      where iif(PARTNERKOD similar to '[0-9]{1,18}', lpad(CEG_ID, 11, '0') || lpad(PARTNERKOD, 18, '0'), null)
            starting with lpad(new.CEG_ID, 11, '0')
      into :KULCS;
    new.PARTNERKOD = cast(maxvalue(coalesce(cast(substring(:KULCS from 12) as bigint), 0) + 1, 1001) as varchar(20));
  end
end^

set term ; ^
