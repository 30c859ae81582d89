/* The closed vouchers of a cash desk in a period; without re-posting only those not yet
   posted. */
select B.*
from PENZTARBIZONYLATOK B
where B.CEG_ID = :CEG_ID
  and B.LEZARVA = 1
  and B.PENZTAR_ID = :PENZTAR_ID
  and B.KELTE between :DATUMTOL and :DATUMIG
  and (cast(:UJRAFELAD as integer) = 1
    or not exists (select 1 from FELADAS_HP F where F.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID))
order by B.KELTE, B.SORSZAM, B.PENZTARBIZONYLAT_ID
