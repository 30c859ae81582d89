/* The largest year of the current firm's document-number blocks (null when it has none). */
select max(B.EV) as MAXEV
from BIZONYLATSZAMOK B
where B.CEG_ID = :CURRENT_CEG_ID
