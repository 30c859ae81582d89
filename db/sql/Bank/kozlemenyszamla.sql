/* The open items of a nature, of any partner, whose invoice number a narrative holds; the
   longest numbers first. The caller checks that a number stands in the narrative on its
   own and that it names one partner. */
select first 20 F.PARTNER_ID, trim(F.SZAMLASZAM) as SZAMLASZAM
from FOLYOSZAMLA F
join PARTNEREK P on P.PARTNER_ID = F.PARTNER_ID
cross join (select upper(cast(:KOZLEMENY as varchar(400))) as KOZLEMENY from RDB$DATABASE) A
where F.CEG_ID = :CURRENT_CEG_ID and F.FSZJELLEG = :FSZJELLEG and F.RENDEZETLEN = 1
  and coalesce(P.TOROLT, 0) = 0
  and char_length(trim(F.SZAMLASZAM)) >= 3
  and position(upper(trim(F.SZAMLASZAM)) in A.KOZLEMENY) > 0
order by char_length(trim(F.SZAMLASZAM)) desc, F.PARTNER_ID
