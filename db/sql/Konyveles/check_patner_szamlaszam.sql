/* The item groups of a partner whose invoice number is the given one, ignoring case. */
select count(*) as DARAB
from KONYVELESTETELCSOPORTOK C
where C.PARTNER_ID = :PARTNER_ID and upper(C.SZAMLASZAM) = upper(:SZAMLASZAM)
