execute block as
  declare variable INDEX_NAME varchar(63);
begin
  /* Index statistics of every user index. The names come from the system table and are
     quoted as identifiers. */
  for select trim(RDB$INDEX_NAME) from RDB$INDICES
      where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$INDEX_INACTIVE is distinct from 1
      into :INDEX_NAME
  do
    execute statement 'set statistics index "' || replace(:INDEX_NAME, '"', '""') || '"';
end
