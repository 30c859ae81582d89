/* The lines of the invoices :I1 ... (the program fills the list with the next invoices of
   the run, the rest null), each invoice's sorted ("+ 0"), not read in key order through
   every invoice's lines. */
select T.SZAMLA_ID, T.SZAMLATETEL_ID, T.BRUTTO, T.NETTO, T.AFA, T.AFAKULCS_ID, T.ELOLEGSZAMLA_ID, T.FKVSZ,
  T.MEGNEVEZES, T.N_SULY, T.B_SULY, T.GYKOD_MUNKASZAM_ID, T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_KOLTSEGVISELO_ID,
  TR.FKVSZ as TERMEK_FKVSZ, TR.FKVSZ_KOLTSEG as TERMEK_FKVSZ_KOLTSEG, coalesce(TR.SZOLGALTATAS, 0) as SZOLGALTATAS,
  iif(B.TIPUS = 0, T.BESOROLASIREND_ID, null) as BESOROLASIREND_ID
from SZAMLATETELEK T
left join TERMEKEK TR on TR.TERMEK_ID = T.TERMEK_ID
left join BESOROLASIRENDEK B on B.BESOROLASIREND_ID = T.BESOROLASIREND_ID
where T.SZAMLA_ID in (%SZAMLA_IDS%)
  and T.SAJAT = 1
  and T.BRUTTO <> 0
order by T.SZAMLA_ID + 0, T.SZAMLATETEL_ID + 0
