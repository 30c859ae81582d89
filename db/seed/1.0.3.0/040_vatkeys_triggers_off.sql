/* Before the VAT keys are renumbered, the triggers of the tables that hold a key are
   switched off: the renumbering changes no amount, the guards of closed invoices and
   closed stock documents refuse any change of their lines, and the totals and logs the
   others keep do not depend on a key's id. A trigger's state takes effect only after a
   commit, hence a step of its own. The names are kept in AFAKULCS_ATSZAMOZAS; 042
   switches exactly those on again, also when 041 has failed and is run again. Check
   constraints and triggers already off stay as they are. Nothing happens when the keys
   are numbered as the exchange files number them already. */
set term ^;
execute block
as
  declare variable T varchar(63);
begin
  if ((select REGI from SP_AFAKULCS_REGI_SZAMOZAS) = 0) then exit;
  for select distinct trim(TR.RDB$TRIGGER_NAME)
      from RDB$TRIGGERS TR
      where coalesce(TR.RDB$SYSTEM_FLAG, 0) = 0 and coalesce(TR.RDB$TRIGGER_INACTIVE, 0) = 0
        and trim(TR.RDB$RELATION_NAME) in (select RELATION_NAME from SP_AFAKULCS_HIVATKOZASOK)
        and not exists(select 1 from RDB$CHECK_CONSTRAINTS CC where CC.RDB$TRIGGER_NAME = TR.RDB$TRIGGER_NAME)
      into :T do
  begin
    insert into AFAKULCS_ATSZAMOZAS (TRIGGER_NAME) values (:T);
    execute statement 'alter trigger "' || replace(T, '"', '""') || '" inactive';
  end
end^
set term ;^
