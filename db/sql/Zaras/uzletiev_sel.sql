select U.UZLETIEV_ID, U.MEGNEVEZES, U.KEZDETE, U.VEGE, U.LEZARVA,
  trim(U.MEGNEVEZES) || ' (' || lpad(extract(year from U.KEZDETE), 4, '0') || '.' ||
    lpad(extract(month from U.KEZDETE), 2, '0') || '.' || lpad(extract(day from U.KEZDETE), 2, '0') || '. - ' ||
    lpad(extract(year from U.VEGE), 4, '0') || '.' || lpad(extract(month from U.VEGE), 2, '0') || '.' ||
    lpad(extract(day from U.VEGE), 2, '0') || '.)' as CALC_MEGNEVEZES
from UZLETIEVEK U
where U.CEG_ID = :CEG_ID
  and (U.LEZARVA = 0 or not exists (select 1 from FK_ZARAS Z where Z.UZLETIEV_ID = U.UZLETIEV_ID
                                      and Z.KONYV_NYITAS_ID is not null))
order by U.KEZDETE
