/* Other entries with the document number whose groups have the nature and the partner and
   are not settlements: at most 21, the latest business year first. */
select first 21 U.MEGNEVEZES as UZLETIEV, N.MEGNEVEZES as NAPLO,
  coalesce(cast(K.NAPLOSORSZAM as varchar(12)), '???') as SORSZAM, K.ELOROGZITES, P.NEV as PARTNER
from KONYVELESEK K
join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
join PARTNEREK P on P.PARTNER_ID = :PARTNER_ID
where K.KONYVELES_ID <> :CURRENT_KONYVELES_ID and K.BIZONYLATSZAM = :BIZONYLATSZAM and K.TOROLT = 0
  and exists(select 1 from KONYVELESTETELCSOPORTOK C where C.KONYVELES_ID = K.KONYVELES_ID
             and C.PARTNER_ID = :PARTNER_ID and C.FSZJELLEG = :FSZJELLEG and coalesce(C.AFATIPUS, 0) <> 20)
order by U.KEZDETE desc, N.MEGNEVEZES, K.NAPLOSORSZAM, K.KONYVELES_ID desc
