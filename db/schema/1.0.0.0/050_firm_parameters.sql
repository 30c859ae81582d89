/* The firm's own settings (the firm configuration as XML), read when the firm is chosen
   and written by the options dialog. Added only when missing, so a database that got the
   column from another script keeps it. */
set term ^ ;

execute block
as
begin
  if (not exists(select 1 from RDB$RELATION_FIELDS
                 where RDB$RELATION_NAME = 'CEGEK' and RDB$FIELD_NAME = 'PARAMETERS')) then
    execute statement 'alter table CEGEK add PARAMETERS blob sub_type text';
end^

set term ; ^
