select coalesce(U.PENZNEM_ID, 1) as PENZNEM_ID,
  coalesce((select first 1 D.FOKONYVTIZEDES from SP_FOKONYVTIZEDES(U.CEG_ID, coalesce(U.PENZNEM_ID, 1)) D), 0)
    as FOKONYVTIZEDES
from UZLETIEVEK U
where U.UZLETIEV_ID = :UZLETIEV_ID
