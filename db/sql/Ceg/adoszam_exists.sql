select count(*) as ADB
from CEGEK
where ADOSZAM = :ADOSZAM
