/* A partner's open items of one nature: per invoice number the amount still open in the
   currency of the invoice (its first charge's entry currency). */
select F.SZAMLASZAM, coalesce(F.PENZNEM_ID, 1) as OUT_DIFF_PENZNEM_ID, F.EGYENLEG as OUT_OSSZEG_DIFF,
  coalesce(P.DEVIZANEM, 'HUF') as DEVIZANEM
from FOLYOSZAMLA F
left join PENZNEMEK P on P.PENZNEM_ID = coalesce(F.PENZNEM_ID, 1)
where F.CEG_ID = :CURRENT_CEG_ID and F.PARTNER_ID = :PARTNER_ID and F.FSZJELLEG = :FSZJELLEG
  and F.RENDEZETLEN = 1 and F.ELOIRAS_COUNTER > 0
order by F.SZAMLASZAM
