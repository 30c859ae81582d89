/* What the posting of one voucher reads besides its groups: its earlier posting (the
   pre-recorded one first) and its cash rounding against the debit lines. */
select
  (select first 1 F.KONYVELES_ID from FELADAS_HP F join KONYVELESEK K on K.KONYVELES_ID = F.KONYVELES_ID
   where F.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID order by K.ELOROGZITES desc, F.KONYVELES_ID desc) as KONYVELES_ID,
  (select first 1 K.ELOROGZITES from FELADAS_HP F join KONYVELESEK K on K.KONYVELES_ID = F.KONYVELES_ID
   where F.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID order by K.ELOROGZITES desc, F.KONYVELES_ID desc) as ELOROGZITES,
  abs(B.OSSZEG_KEREKITVE - coalesce(S.OSSZEG, 0)) as KEREKITES_OSSZEG,
  iif(B.OSSZEG_KEREKITVE < coalesce(S.OSSZEG, 0), 1, 0) as KEREKITES_KISEBB
from PENZTARBIZONYLATOK B
left join (select sum(T.OSSZEG_KONYVEL) as OSSZEG from PENZTARBIZONYLATTETELEK T
           where T.PENZTARBIZONYLAT_ID = :PENZTARBIZONYLAT_ID and T.KEREKITO_TETEL = 0 and T.T_FKVSZ is not null) S on 1 = 1
where B.PENZTARBIZONYLAT_ID = :PENZTARBIZONYLAT_ID
