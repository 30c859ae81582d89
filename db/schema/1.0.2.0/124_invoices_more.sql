/* Invoice lines that came from a delivery note keep the note's line (SZALLITOTETEL_ID):
   a pro-forma with such lines books no stock again when it becomes an invoice. The
   delivery notes' table comes with the stock subsystem, which adds the foreign key. */
set term ^ ;
execute block as
begin
  if (not exists(select 1 from RDB$RELATION_FIELDS
                 where RDB$RELATION_NAME = 'SZAMLATETELEK' and RDB$FIELD_NAME = 'SZALLITOTETEL_ID')) then
    execute statement 'alter table SZAMLATETELEK add SZALLITOTETEL_ID integer';
end^
set term ; ^
