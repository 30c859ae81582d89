/* Own lines of the invoice deducting an advance whose stored invoice currency is not the new one. */
select count(*) as DB
from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID
where T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1 and T.ELOLEGSZAMLA_ID is not null
  and S.PENZNEM_ID <> :PENZNEM_ID
