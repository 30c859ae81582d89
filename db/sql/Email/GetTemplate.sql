/* The template of a kind for a firm: the firm's own row before the common row. A null
   sub-kind takes any. */
select first 1 T.TEMPLATE_DATA
from TEMPLATES T
where T.TEMPLATE_TYPE = :TEMPLATE_TYPE
  and (cast(:TEMPLATE_SUBTYPE as smallint) is null or T.TEMPLATE_SUBTYPE = :TEMPLATE_SUBTYPE)
  and (T.CEG_ID = :CEG_ID or T.CEG_ID is null)
order by T.CEG_ID nulls last, T.TEMPLATE_ID
