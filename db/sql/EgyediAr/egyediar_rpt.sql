select E.EGYEDIAR_ID, E.EGYEDIARCSOPORT_ID, E.MEGNEVEZES, E.KEZDETE, E.VEGE, E.DATUM, P.NEV as PARTNERNEV, C.CEGNEV,
       PN.DEVIZANEM, coalesce(PN2.DEVIZANEM, '') as DEVIZANEM_2,
       cast(iif(E.KEZDETE is null and E.VEGE is null, '',
                coalesce(extract(year from E.KEZDETE) || '.' || lpad(extract(month from E.KEZDETE), 2, '0') || '.' ||
                         lpad(extract(day from E.KEZDETE), 2, '0') || '.', '') ||
                coalesce(' - ' || extract(year from E.VEGE) || '.' || lpad(extract(month from E.VEGE), 2, '0') || '.' ||
                         lpad(extract(day from E.VEGE), 2, '0') || '.', ' - határozatlan')) as varchar(40)) as ERVENYESSEG
from EGYEDIARAK E
join CEGEK C on C.CEG_ID = E.CEG_ID
left join PARTNEREK P on P.PARTNER_ID = E.PARTNER_ID
left join PENZNEMEK PN on PN.PENZNEM_ID = C.PENZNEM_ID
left join PENZNEMEK PN2 on PN2.PENZNEM_ID = C.PENZNEM_2_ID
where E.EGYEDIAR_ID = :IN_EGYEDIAR_ID and E.CEG_ID = :IN_CEG_ID
