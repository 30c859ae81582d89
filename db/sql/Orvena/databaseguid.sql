select first 1 DB_GUID
from ORVENA
