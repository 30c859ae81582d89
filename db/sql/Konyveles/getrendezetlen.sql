/* A partner's open items of one nature: per invoice number the amount still open in the
   currency of the invoice (its first charge's entry currency). When a statement is
   posted again (FAJL_HASH and KIVONATSZAM of its earlier posting; null otherwise), the
   settlements of its earlier pre-recorded entries count as not made: the new posting
   replaces them, so an invoice they settled is open again by what they took. */
select R.SZAMLASZAM, R.OUT_DIFF_PENZNEM_ID, R.OUT_OSSZEG_DIFF, R.DEVIZANEM
from (
  select F.SZAMLASZAM, coalesce(F.PENZNEM_ID, 1) as OUT_DIFF_PENZNEM_ID,
    F.EGYENLEG + coalesce((
      select sum(FK.OSSZEG) from FOLYOSZAMLA_KONYVELESCSOPORT FK
      join BANK_FELADASOK B on B.KONYVELES_ID = FK.KONYVELES_ID
      join KONYVELESEK K on K.KONYVELES_ID = FK.KONYVELES_ID
      where FK.FOLYOSZAMLA_ID = F.FOLYOSZAMLA_ID and FK.FOLYOSZAMLASTATUS <> 2
        and B.CEG_ID = :CURRENT_CEG_ID and B.FAJL_HASH = :FAJL_HASH and B.KIVONATSZAM = :KIVONATSZAM
        and K.ELOROGZITES = 1 and coalesce(K.TOROLT, 0) = 0), 0) as OUT_OSSZEG_DIFF,
    coalesce(P.DEVIZANEM, 'HUF') as DEVIZANEM
  from FOLYOSZAMLA F
  left join PENZNEMEK P on P.PENZNEM_ID = coalesce(F.PENZNEM_ID, 1)
  where F.CEG_ID = :CURRENT_CEG_ID and F.PARTNER_ID = :PARTNER_ID and F.FSZJELLEG = :FSZJELLEG
    and F.ELOIRAS_COUNTER > 0
) R
where R.OUT_OSSZEG_DIFF <> 0
order by R.SZAMLASZAM
