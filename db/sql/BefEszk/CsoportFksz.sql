/* The account rows of a group: every transaction kind but 2, 11 and 14 in every open
   business year of the firm, with the group's stored accounts. A negative group lists
   every combination with empty accounts; otherwise only the combinations stored. */
select F.ID, cast(:BEFESZK_CSOPORT_ID as integer) as BEFESZK_CSOPORT_ID, T.ID as BEFESZK_TRANZAKCIO_ID, T.MEGNEVEZES,
       U.UZLETIEV_ID as UZLETI_EV_ID, F.FKSZ_TART, F.FKSZ_KOV
from BEFESZK_TRANZAKCIO T
cross join UZLETIEVEK U
left join BEFESZK_FKSZ F on F.BEFESZK_TRANZAKCIO_ID = T.ID and F.UZLETI_EV_ID = U.UZLETIEV_ID
  and F.BEFESZK_CSOPORT_ID = :BEFESZK_CSOPORT_ID
where T.ID not in (2, 11, 14) and U.CEG_ID = :CURRENT_CEG_ID and U.LEZARVA = 0
  and (cast(:BEFESZK_CSOPORT_ID as integer) < 0 or F.ID is not null)
order by U.UZLETIEV_ID, T.MEGNEVEZES
