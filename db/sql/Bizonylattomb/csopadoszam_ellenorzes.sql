/* Another firm of the same VAT group (group tax number) with an open block of its document year
   whose prefix is the invoice block's (ignoring case): its name, its next number and whether the
   invoice's own block is closed. */
select first 1 C2.CEGNEV, B2.MINTA, B.LEZARVA
from BIZONYLATSZAMOK B
join CEGEK C on C.CEG_ID = B.CEG_ID
join CEGEK C2 on C2.CSOPADOSZAM = C.CSOPADOSZAM and C2.CEG_ID <> C.CEG_ID
join BIZONYLATSZAMOK B2 on B2.CEG_ID = C2.CEG_ID and B2.EV = C2.BIZONYLAT_EV and B2.LEZARVA = 0
  and upper(coalesce(B2.ELOTAG, '')) = upper(coalesce(B.ELOTAG, ''))
where B.BIZONYLATSZAM_ID = :BIZONYLATSZAM_ID and coalesce(trim(C.CSOPADOSZAM), '') <> ''
