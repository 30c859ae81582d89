insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM)
select :CURRENT_CEG_ID, p.PENZNEM_ID, cast(:DATUM as date), :DEVKER_ID, :ARFOLYAM
from PENZNEMEK p
where p.DEVIZANEM = :DEVIZANEM
  and not exists (select 1 from ARFOLYAMOK a
                  where a.CEG_ID = :CURRENT_CEG_ID and a.PENZNEM_ID = p.PENZNEM_ID
                    and a.DATUM = cast(:DATUM as date) and a.DEVKER_ID = :DEVKER_ID)
