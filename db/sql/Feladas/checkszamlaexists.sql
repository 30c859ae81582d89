/* The first item group of a live entry of the firm that holds the invoice: the same
   nature and invoice number (compared in upper case), and for a supplier invoice (2) the
   same partner. */
select first 1 C.KONYVELESTETELCSOPORT_ID
from KONYVELESTETELCSOPORTOK C
join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
where K.CEG_ID = :CEG_ID
  and K.TOROLT = 0
  and C.FSZJELLEG = cast(:FSZJELLEG as smallint)
  and upper(C.SZAMLASZAM) = upper(cast(:SZAMLASZAM as varchar(50)))
  and (cast(:FSZJELLEG as smallint) <> 2 or C.PARTNER_ID = cast(:PARTNER_ID as integer))
