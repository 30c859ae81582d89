/* The year's chart: account number and Hungarian name (the names of the used accounts). */
select S.FOKONYVISZAMLA, S.MEGNEVEZES_HU from SZAMLATUKROK S where S.UZLETIEV_ID = :UZLETIEV_ID
