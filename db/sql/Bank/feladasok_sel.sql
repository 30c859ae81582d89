/* The entries an earlier posting of the same statement made (file hash and statement
   number), with whether each is still pre-recorded; deleted entries do not count. */
select B.KONYVELES_ID, K.ELOROGZITES, K.BIZONYLATSZAM
from BANK_FELADASOK B
join KONYVELESEK K on K.KONYVELES_ID = B.KONYVELES_ID
where B.CEG_ID = :CURRENT_CEG_ID and B.FAJL_HASH = :FAJL_HASH and B.KIVONATSZAM = :KIVONATSZAM
  and coalesce(K.TOROLT, 0) = 0
order by B.KONYVELES_ID
