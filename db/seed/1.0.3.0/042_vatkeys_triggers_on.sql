/* The triggers 040 switched off for the renumbering of the VAT keys are on again. */
set term ^;
execute block
as
  declare variable T varchar(63);
begin
  for select TRIGGER_NAME from AFAKULCS_ATSZAMOZAS into :T do
  begin
    execute statement 'alter trigger "' || replace(T, '"', '""') || '" active';
    delete from AFAKULCS_ATSZAMOZAS where TRIGGER_NAME = :T;
  end
end^
set term ;^
