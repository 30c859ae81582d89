select case
         when MEEGYS2_ID = :MEEGYS_ID then coalesce(MEEGYS2_SZORZO, 1)
         when MEEGYS3_ID = :MEEGYS_ID then coalesce(MEEGYS3_SZORZO, 1)
         else 1
       end as SZORZO
from TERMEKEK
where TERMEK_ID = :TERMEK_ID
