select first 1 P.NEV, P.PARTNERKOD, P.TOROLT
from PARTNER_BANKIMPAZON B
join PARTNEREK P on P.PARTNER_ID = B.PARTNER_ID
where B.CEG_ID = :CURRENT_CEG_ID
  and B.BANKIMPAZON_ID <> coalesce(:BANKIMPAZON_ID, -1)
  and coalesce(B.BANKIMPAZON, '') = coalesce(cast(:BANKIMPAZON as varchar(100)), '')
  and coalesce(B.KOZLEMENY, '') = coalesce(cast(:KOZLEMENY as varchar(100)), '')
order by P.NEV
