/* The postable accounts of the year's chart as comma-separated lists: by account type
   (1 customer, 2 supplier, 3 bank, 4 cash) and by VAT type, the latter as the negated
   type (-1 .. -4). */
select S.TIPUS as TIPUS, list(trim(S.FOKONYVISZAMLA), ',') as SZAMLAK
from SZAMLATUKROK S
where S.UZLETIEV_ID = :UZLETIEV_ID and S.JELLEG = 1 and S.TIPUS between 1 and 4
group by S.TIPUS
union all
select -S.AFATIPUS as TIPUS, list(trim(S.FOKONYVISZAMLA), ',') as SZAMLAK
from SZAMLATUKROK S
where S.UZLETIEV_ID = :UZLETIEV_ID and S.JELLEG = 1 and S.AFATIPUS between 1 and 4
group by S.AFATIPUS
