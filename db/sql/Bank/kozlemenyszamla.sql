/* The open items of a nature whose invoice number a narrative holds: of one partner, or
   of every partner when PARTNER_ID is null; the longest numbers first. The caller checks
   that a number stands in the narrative on its own. */
select first 20 F.PARTNER_ID, trim(F.SZAMLASZAM) as SZAMLASZAM
from FOLYOSZAMLA F
join PARTNEREK P on P.PARTNER_ID = F.PARTNER_ID
cross join (select upper(cast(:KOZLEMENY as varchar(400))) as KOZLEMENY,
                   cast(:PARTNER_ID as integer) as PARTNER_ID
            from RDB$DATABASE) A
where F.CEG_ID = :CURRENT_CEG_ID and F.FSZJELLEG = :FSZJELLEG and F.RENDEZETLEN = 1
  and coalesce(P.TOROLT, 0) = 0
  and (A.PARTNER_ID is null or F.PARTNER_ID = A.PARTNER_ID)
  and char_length(trim(F.SZAMLASZAM)) >= 3
  and position(upper(trim(F.SZAMLASZAM)) in A.KOZLEMENY) > 0
order by char_length(trim(F.SZAMLASZAM)) desc, F.PARTNER_ID
