/* The unposted accounting-law items of one asset operation up to a date (its own items
   whatever their date), with the accounts of the year, the asset's inventory number and
   collection codes, and the rate of the operation's currency from the two days before
   the item's date (null when there is none). Items of residual-value and rate changes
   are never posted. */
select M.ID as MUVELET_ID, M.BEFESZK_ESZKOZ_ID, M.BASE_PENZNEM_ID, M.MEGJEGYZES,
  T.ID as TETEL_ID, T.DATUM,
  case when T.BRUTTO_OSSZEG_VALT <> 0 then T.BRUTTO_OSSZEG_VALT
       when T.ECS_OSSZEG_VALT <> 0 then T.ECS_OSSZEG_VALT
       when T.EH_OSSZEG_VALT <> 0 then T.EH_OSSZEG_VALT else 0 end as OSSZEG,
  (select first 1 F.FKSZ_TART from BEFESZK_FKSZ F where F.BEFESZK_TRANZAKCIO_ID = T.BEFESZK_TRANZAKCIO_ID
     and F.UZLETI_EV_ID = :UZLETIEV_ID and F.BEFESZK_ESZKOZ_ID = E.ID order by F.ID) as FKSZ_TART,
  (select first 1 F.FKSZ_KOV from BEFESZK_FKSZ F where F.BEFESZK_TRANZAKCIO_ID = T.BEFESZK_TRANZAKCIO_ID
     and F.UZLETI_EV_ID = :UZLETIEV_ID and F.BEFESZK_ESZKOZ_ID = E.ID order by F.ID) as FKSZ_KOV,
  case when M.BEFESZK_TRANZAKCIO_ID in (8, 9, 10) and T.BEFESZK_TRANZAKCIO_ID <> 3
       then MT.MEGNEVEZES || ' (' || TT.MEGNEVEZES || ')' else TT.MEGNEVEZES end as TELJES_MEGNEVEZES,
  E.CALC_LELTARI_SZAM, P.DEVIZANEM,
  case when M.BASE_PENZNEM_ID = 1 then cast(1 as numeric(18,4))
       else (select first 1 A.ARFOLYAM from ARFOLYAMOK A where A.CEG_ID = E.CEG_ID and A.PENZNEM_ID = M.BASE_PENZNEM_ID
               and A.DEVKER_ID = :DEVKER_ID and A.DATUM between dateadd(-2 day to T.DATUM) and T.DATUM
             order by A.DATUM desc) end as ARFOLYAM,
  E.GYKOD_MUNKASZAM_ID, E.GYKOD_KOLTSEGHELY_ID, E.GYKOD_KOLTSEGVISELO_ID
from BEFESZK_ECS_TETEL T
  join BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID
  join BEFESZK_ESZKOZ E on E.ID = M.BEFESZK_ESZKOZ_ID
  join BEFESZK_TRANZAKCIO TT on TT.ID = T.BEFESZK_TRANZAKCIO_ID
  join BEFESZK_TRANZAKCIO MT on MT.ID = M.BEFESZK_TRANZAKCIO_ID
  join PENZNEMEK P on P.PENZNEM_ID = M.BASE_PENZNEM_ID
where M.ID = :MUVELET_ID
  and M.TORVENY = 1
  and T.INAKTIVALO_MUVELET_ID is null
  and T.KONYVELVE = 0
  and (T.EXPLICIT_TETEL = 1 or T.DATUM <= cast(:DATUM as date))
  and T.BEFESZK_TRANZAKCIO_ID not in (11, 14)
order by T.DATUM, T.ID
