select coalesce(N.MEGNEVEZES, 'Nem kitöltött') as NAPLO_MEGNEV, coalesce(K.BIZONYLATSZAM, 'Nem kitöltött') as BIZONYLATSZAM
from KONYVELESEK K
left join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
where K.KONYVELES_ID = :KONYVELES_ID
