/* Whether any invoice refers to the deal (VALID 1). */
select iif(exists(select 1 from SZAMLAK where UGYLET_ID = :UGYLET_ID), 1, 0) as VALID
from RDB$DATABASE
