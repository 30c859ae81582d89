select K.KONYVELES_ID, C.FSZJELLEG,
  cast(case C.FSZJELLEG when 1 then 'Vevő' when 2 then 'Szállító' when 3 then 'Nem folyószámlás' else '' end as varchar(20)) as JELLEG,
  C.SZ_KELTE, C.SZAMLASZAM, C.BRUTTO, P.NEV, D.DEVIZANEM
from KONYVELESTETELCSOPORTOK C
join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID
join FIZETESIMODOK M on M.FIZETESIMOD_ID = C.FIZETESIMOD_ID
left join PARTNEREK P on P.PARTNER_ID = C.PARTNER_ID
left join PENZNEMEK D on D.PENZNEM_ID = C.KONYVELPENZNEM_ID
where K.UZLETIEV_ID = :CURRENT_UZLETIEV_ID and K.TOROLT = 0 and K.ELOROGZITES = 0
  and N.NAPLOTIPUS_ID in (1, 2) and C.SZ_KELTE between :KEZDETE and :VEGE and C.FSZJELLEG in (1, 2) and M.KP = 1
  and not exists (select 1 from KONYVELESTETELCSOPORTOK C2
                  join KONYVELESEK K2 on K2.KONYVELES_ID = C2.KONYVELES_ID
                  join NAPLOK N2 on N2.NAPLO_ID = K2.NAPLO_ID
                  where K2.ELOROGZITES = 0 and K2.TOROLT = 0 and N2.NAPLOTIPUS_ID = 6 and C2.PARTNER_ID = C.PARTNER_ID
                    and C2.FSZJELLEG = C.FSZJELLEG and C2.KOTESSZAM = C.SZAMLASZAM)
  /* a charge whose running account is open: a reversed invoice and its storno (a
     settlement bound to it) are not offered */
  and C.KOTESSZAM is null
  and exists (select 1 from FOLYOSZAMLA_KONYVELESCSOPORT L
              join FOLYOSZAMLA F on F.FOLYOSZAMLA_ID = L.FOLYOSZAMLA_ID
              where L.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID and L.FOLYOSZAMLASTATUS = 2
                and F.EGYENLEG <> 0)
order by C.SZ_KELTE
