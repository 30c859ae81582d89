/* The cash desk's closing balance after its last voucher (by SORREND), or its opening
   balance when it has none. */
update PENZTARAK P set P.ZAROEGYENLEG = coalesce(
  (select first 1 B.NYITOEGYENLEG + B.IRANY * B.OSSZEG_KEREKITVE from PENZTARBIZONYLATOK B
   where B.PENZTAR_ID = P.PENZTAR_ID and B.SORREND is not null order by B.SORREND desc),
  P.NYITOEGYENLEG)
where P.PENZTAR_ID = :PENZTAR_ID
