select count(*) as DB
from IRANYITOSZAMOK
where IRSZAM = :IRSZAM and HELYSEG = :HELYSEG
