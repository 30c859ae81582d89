select CEG_ID, CEGNEV
from CEGEK
where CEG_ID = :CEG_ID
