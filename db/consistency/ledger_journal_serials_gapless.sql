/* Every journal numbers its final entries 1, 2, ... n without a gap or a repeat, leaves
   its pre-recorded entries unnumbered, and its counter stands at n. One row per journal
   that breaks it, with what it holds. */
select N.CEG_ID, N.UZLETIEV_ID, N.NAPLO_ID, N.MEGNEVEZES,
       coalesce(X.SZAMOZOTT, 0) as SZAMOZOTT, coalesce(X.KULONBOZO, 0) as KULONBOZO,
       X.ELSO, X.UTOLSO, S.SORSZAM as SZAMLALO,
       coalesce(X.SZAM_NELKULI_VEGLEGES, 0) as SZAM_NELKULI_VEGLEGES,
       coalesce(X.SZAMOS_ELOROGZITETT, 0) as SZAMOS_ELOROGZITETT
from NAPLOK N
left join (select K.NAPLO_ID, count(K.NAPLOSORSZAM) as SZAMOZOTT, count(distinct K.NAPLOSORSZAM) as KULONBOZO,
                  min(K.NAPLOSORSZAM) as ELSO, max(K.NAPLOSORSZAM) as UTOLSO,
                  sum(iif(K.ELOROGZITES = 0 and K.NAPLOSORSZAM is null, 1, 0)) as SZAM_NELKULI_VEGLEGES,
                  sum(iif(K.ELOROGZITES = 1 and K.NAPLOSORSZAM is not null, 1, 0)) as SZAMOS_ELOROGZITETT
           from KONYVELESEK K
           group by K.NAPLO_ID) X on X.NAPLO_ID = N.NAPLO_ID
left join NAPLOSORSZAMOK S on S.NAPLO_ID = N.NAPLO_ID
where coalesce(X.SZAMOZOTT, 0) <> coalesce(X.KULONBOZO, 0)
   or coalesce(X.ELSO, 1) <> 1
   or coalesce(X.UTOLSO, 0) <> coalesce(X.SZAMOZOTT, 0)
   or coalesce(S.SORSZAM, 0) <> coalesce(X.UTOLSO, 0)
   or coalesce(X.SZAM_NELKULI_VEGLEGES, 0) > 0
   or coalesce(X.SZAMOS_ELOROGZITETT, 0) > 0
