/* Another block of the firm whose tags, with "%EV%" filled in by that block's year, are
   the new tags with "%EV%" filled in by the document year, or the new tags as they stand. */
select first 1 B.BIZONYLATSZAM_ID
from BIZONYLATSZAMOK B
where B.CEG_ID = :CURRENT_CEG_ID
  and B.BIZONYLATSZAM_ID <> coalesce(cast(:BIZONYLATSZAM_ID as integer), -1)
  and replace(upper(coalesce(B.ELOTAG, '')), '%EV%', cast(B.EV as varchar(6)))
      in (replace(upper(coalesce(cast(:ELOTAG as varchar(10)), '')), '%EV%', cast(:CURRENT_BIZ_YEAR as varchar(6))),
          upper(coalesce(cast(:ELOTAG as varchar(10)), '')))
  and replace(upper(coalesce(B.UTOTAG, '')), '%EV%', cast(B.EV as varchar(6)))
      in (replace(upper(coalesce(cast(:UTOTAG as varchar(10)), '')), '%EV%', cast(:CURRENT_BIZ_YEAR as varchar(6))),
          upper(coalesce(cast(:UTOTAG as varchar(10)), '')))
