/* Unposted accounting-law items of other operations of the same asset dated on or before
   the operation's earliest item: the single posting names them before it goes on. */
select T.BEFESZK_ECS_MUVELET_ID as MUVELET_ID, T.ID as TETEL_ID,
  case when M.BEFESZK_TRANZAKCIO_ID in (8, 9, 10) and T.BEFESZK_TRANZAKCIO_ID <> 3
       then MT.MEGNEVEZES || ' (' || TT.MEGNEVEZES || ')' else TT.MEGNEVEZES end as TELJES_MEGNEVEZES,
  case when T.BRUTTO_OSSZEG_VALT <> 0 then T.BRUTTO_OSSZEG_VALT
       when T.ECS_OSSZEG_VALT <> 0 then T.ECS_OSSZEG_VALT
       when T.EH_OSSZEG_VALT <> 0 then T.EH_OSSZEG_VALT else 0 end as OSSZEG,
  P.DEVIZANEM, T.DATUM
from BEFESZK_ECS_MUVELET O
  join BEFESZK_ECS_MUVELET M on M.BEFESZK_ESZKOZ_ID = O.BEFESZK_ESZKOZ_ID and M.ID <> O.ID
  join BEFESZK_ECS_TETEL T on T.BEFESZK_ECS_MUVELET_ID = M.ID
  join BEFESZK_TRANZAKCIO TT on TT.ID = T.BEFESZK_TRANZAKCIO_ID
  join BEFESZK_TRANZAKCIO MT on MT.ID = M.BEFESZK_TRANZAKCIO_ID
  join PENZNEMEK P on P.PENZNEM_ID = M.BASE_PENZNEM_ID
where O.ID = :MUVELET_ID
  and M.TORVENY = 1
  and T.INAKTIVALO_MUVELET_ID is null
  and T.KONYVELVE = 0
  and T.BEFESZK_TRANZAKCIO_ID not in (11, 14)
  and T.DATUM <= (select min(X.DATUM) from BEFESZK_ECS_TETEL X where X.BEFESZK_ECS_MUVELET_ID = O.ID)
order by T.DATUM, T.ID
