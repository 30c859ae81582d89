execute block (FROMUZLETIEV_ID integer = :FROMUZLETIEV_ID, TOUZLETIEV_ID integer = :TOUZLETIEV_ID) as
  declare variable ITEMTYPE smallint;
  declare variable ITEMTEXT varchar(125);
  declare variable FKVSZ varchar(15);
  declare variable TERHELES smallint;
begin
  /* Each rule of the source year: the target year's rule of the same kind, text and
     direction takes its account; without one the rule is added to the target year. */
  for select S.ITEMTYPE, S.ITEMTEXT, S.FKVSZ, S.TERHELES from BANK_KNOWNITEMS S
      where S.UZLETIEV_ID = :FROMUZLETIEV_ID order by S.BANK_KNOWNITEMS_ID
      into :ITEMTYPE, :ITEMTEXT, :FKVSZ, :TERHELES do
  begin
    update BANK_KNOWNITEMS T set T.FKVSZ = :FKVSZ
    where T.UZLETIEV_ID = :TOUZLETIEV_ID and T.ITEMTYPE = :ITEMTYPE and T.ITEMTEXT = :ITEMTEXT
      and T.TERHELES = :TERHELES;
    if (row_count = 0) then
      insert into BANK_KNOWNITEMS (BANK_KNOWNITEMS_ID, UZLETIEV_ID, ITEMTYPE, ITEMTEXT, FKVSZ, TERHELES)
      values (gen_id(GEN_BANK_KNOWNITEMS_ID, 1), :TOUZLETIEV_ID, :ITEMTYPE, :ITEMTEXT, :FKVSZ, :TERHELES);
  end
end
