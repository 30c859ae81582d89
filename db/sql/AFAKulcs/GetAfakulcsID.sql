select A.AFAKULCS_ID
from AFAKULCSOK A
join ORSZAGOK O on O.ORSZAG_ID = A.ORSZAG_ID
where O.ORSZAG_KOD = upper(coalesce(cast(:ORSZAGKOD as varchar(2)), 'HU'))
  and (A.KEZDETE is null or A.KEZDETE <= cast(:DATUM as date))
  and (A.VEGE is null or A.VEGE >= cast(:DATUM as date))
  and (cast(:SUBTYPE as varchar(60)) is null or upper(A.SZAMLARA) = upper(cast(:SUBTYPE as varchar(60))))
  and A.KULCS = coalesce(cast(:KULCS as numeric(18,4)), 0)
order by A.AFAKULCS_ID
