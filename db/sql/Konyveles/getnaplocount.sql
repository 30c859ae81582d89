select count(*) as NAPLOCOUNT from NAPLOK where UZLETIEV_ID = :UZLETIEV_ID
