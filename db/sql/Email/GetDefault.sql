/* The common template of a kind (and sub-kind, when one is given). */
select first 1 T.TEMPLATE_DATA
from TEMPLATES T
where T.CEG_ID is null
  and T.TEMPLATE_TYPE = :TEMPLATE_TYPE
  and (cast(:TEMPLATE_SUBTYPE as smallint) is null or T.TEMPLATE_SUBTYPE = :TEMPLATE_SUBTYPE)
order by T.TEMPLATE_ID
