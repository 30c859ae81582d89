/* The running accounts of the entries that exist already: every item group once. */

set term ^ ;

execute block
as
  declare variable CS integer;
begin
  for select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK order by KONYVELESTETELCSOPORT_ID into :CS do
    execute procedure SP_FOLYOSZAMLA_KTCS(:CS);
end^

set term ; ^
