select V.*, cast(V.KONYV_ERTEK + V.BERUHAZAS_ERTEK as numeric(18,4)) as BEKERULES_ERTEK,
       nullif((select P.MARADVANY_ERTEK from BEFESZK_ECS_TERV_PARAM P where P.BEFESZK_ESZKOZ_ID = V.ID and P.TORVENY = 1), 0)
         as MARADVANY_ERTEK,
       C.MEGNEVEZES as CSOPORT_MEGNEVEZES,
       (select first 1 lpad(extract(year from T.DATUM), 4, '0') || '.' || lpad(extract(month from T.DATUM), 2, '0') || '.'
               || lpad(extract(day from T.DATUM), 2, '0') || '. ' || TR.MEGNEVEZES
        from BEFESZK_ECS_TETEL T
        join BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID
        join BEFESZK_TRANZAKCIO TR on TR.ID = T.BEFESZK_TRANZAKCIO_ID
        where M.BEFESZK_ESZKOZ_ID = V.ID and T.INAKTIVALO_MUVELET_ID is null and T.KONYVELVE = 2
        order by T.DATUM desc, T.ID desc) as UTOLSO_KONYVELT
from VW_BEFESZK_ESZKOZ V
join BEFESZK_CSOPORT C on C.ID = V.BEFESZK_CSOPORT_ID
where V.CEG_ID = :CURRENT_CEG_ID
order by V.AKTIVALVA desc nulls first, V.ID desc
