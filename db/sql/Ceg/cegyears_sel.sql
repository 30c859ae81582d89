/* The years of the current firm's document-number blocks, ascending: the invoice-year
   choice of the main window. */
select distinct EV
from BIZONYLATSZAMOK
where CEG_ID = :CURRENT_CEG_ID
order by EV
