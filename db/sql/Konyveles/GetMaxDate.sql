/* The default date of a new item group. With an entry: the latest performance date of
   its groups. Else by DATETYPE: 1 today; 0 the latest performance date among the groups
   of the journal's entries in the year; 2 the performance date of the journal's group
   with the highest key in the year. */
select case
  when cast(:KONYVELES_ID as integer) is not null then
    (select max(C.EFTDATUM) from KONYVELESTETELCSOPORTOK C where C.KONYVELES_ID = :KONYVELES_ID)
  when cast(:DATETYPE as integer) = 1 then current_date
  when cast(:DATETYPE as integer) = 0 then
    (select max(C.EFTDATUM) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
     where K.NAPLO_ID = :NAPLO_ID and K.UZLETIEV_ID = :UZLETIEV_ID)
  else
    (select first 1 C.EFTDATUM from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
     where K.NAPLO_ID = :NAPLO_ID and K.UZLETIEV_ID = :UZLETIEV_ID order by C.KONYVELESTETELCSOPORT_ID desc)
  end as OUT_MAXDATE
from RDB$DATABASE
