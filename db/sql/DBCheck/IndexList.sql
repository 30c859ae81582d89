/* The indexes whose statistics the maintenance window recomputes, table by table. */
select trim(INC.RDB$INDEX_NAME) as INDEX_NAME
from RDB$INDICES INC
where coalesce(INC.RDB$SYSTEM_FLAG, 0) = 0
order by INC.RDB$RELATION_NAME, INC.RDB$INDEX_ID
