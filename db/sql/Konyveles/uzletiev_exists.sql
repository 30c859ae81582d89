select count(*) as DB
from UZLETIEVEK
where CEG_ID = :CURRENT_CEG_ID
