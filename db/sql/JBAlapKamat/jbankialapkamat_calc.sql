select DATUM, KAMAT
from JBANKIALAPKAMATOK
where DATUM = (select max(B.DATUM) from JBANKIALAPKAMATOK B where B.DATUM <= cast(:DATUM1 as date))
   or (DATUM > cast(:DATUM1 as date) and DATUM <= cast(:DATUM2 as date))
order by DATUM
