select first 1 K.KONYVELES_ID
from KONYVELESEK K
join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
where K.CEG_ID = :CEG_ID
  and K.TOROLT = 0
  and C.FSZJELLEG = cast(:FSZJELLEG as smallint)
  and ((cast(:FSZJELLEG as smallint) = 3 and upper(K.BIZONYLATSZAM) = upper(cast(:BIZONYLATSZAM as varchar(30))))
    or (cast(:FSZJELLEG as smallint) <> 3 and C.PARTNER_ID = cast(:PARTNER_ID as integer)
        and upper(C.SZAMLASZAM) = upper(cast(:SZAMLASZAM as varchar(30)))))
