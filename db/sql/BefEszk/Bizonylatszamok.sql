/* The distinct document numbers of the firm's final ledger entries, for the asset's and
   the investments' document-number lists. */
select distinct K.BIZONYLATSZAM from KONYVELESEK K
where K.CEG_ID = :CEG_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and K.BIZONYLATSZAM is not null
  and K.BIZONYLATSZAM <> ''
order by 1
