/* The end of the firm's latest business year (highest key). */
select first 1 VEGE
from UZLETIEVEK
where CEG_ID = :CURRENT_CEG_ID
order by UZLETIEV_ID desc
