select first 1 F.FIZETESIMOD_ID
from FIZETESIMODOK F
where F.KP = :KP
order by F.FIZETESIMOD_ID
