execute block returns (OUT_STATUS integer, OUT_MAXKEY bigint, OUT_GENVALUE bigint) as
begin
  /* One generator against the largest key of its table (0 for an empty table or one that
     holds only negative keys). OUT_STATUS 0: they are equal. 1: the generator is above
     the largest key; it stays where it is, because the keys above may have been handed
     out already (rows deleted since, or written by a transaction not yet committed), and
     handing them out again could join new rows to what still refers to the old ones.
     2: the generator is below the largest key, so new keys would collide; it is raised to
     the largest key. The program fills in the names (plain identifiers only). */
  select coalesce(max(%TABLE_FIELD%), 0) from %TABLE_NAME% into :OUT_MAXKEY;
  if (OUT_MAXKEY < 0) then
    OUT_MAXKEY = 0;
  OUT_GENVALUE = gen_id(%GENERATOR_NAME%, 0);
  if (OUT_GENVALUE = OUT_MAXKEY) then
    OUT_STATUS = 0;
  else if (OUT_GENVALUE > OUT_MAXKEY) then
    OUT_STATUS = 1;
  else
  begin
    OUT_STATUS = 2;
    OUT_GENVALUE = gen_id(%GENERATOR_NAME%, OUT_MAXKEY - OUT_GENVALUE);
  end
  suspend;
end
