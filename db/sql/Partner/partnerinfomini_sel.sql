/* A partner's name, and its code and name together (NEVKOD). */
select P.NEV,
  cast(case when coalesce(trim(P.PARTNERKOD), '') = '' then P.NEV else trim(P.PARTNERKOD) || ' - ' || P.NEV end
       as varchar(130)) as NEVKOD
from PARTNEREK P where P.PARTNER_ID = :PARTNER_ID
