select iif(nullif(trim(P.EUADOSZAM), '') is null, null,
           upper(replace(replace(trim(P.EUADOSZAM), '-', ''), ' ', ''))) as EUADOSZAM,
       iif(nullif(trim(P.EUADOSZAM), '') is null, coalesce(CS.PARTNER_ID, 0), null) as HIANYZO_PARTNER_ID,
       min(P.NEV) as PARTNER_NEV, sum(A.OUT_NETTO) as OSSZEG
from SP_FK_AFAANALITIKA(:CEG_ID, :KEZDETE, :VEGE, null) A
join KONYVELESTETELCSOPORTOK CS on CS.KONYVELESTETELCSOPORT_ID = A.OUT_KONYVELESTETELCSOPORT_ID
left join PARTNEREK P on P.PARTNER_ID = CS.PARTNER_ID
join AFABONTASOK B on B.AFABONTAS_ID = A.OUT_AFABONTAS_ID
where B.AFABONT_AZONOSITO in (%AFASOROK%)
group by 1, 2
order by 1, 2
