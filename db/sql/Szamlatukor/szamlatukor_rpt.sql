select SZT.SZAMLATUKOR_ID, SZT.FOKONYVISZAMLA, SZT.JELLEG, SZT.MEGNEVEZES_HU,
       cast(iif(SZT.JELLEG = 0, 'Főszámla', 'Könyvelhető') as varchar(12)) as JELLEGNEV,
       cast(decode(SZT.TIPUS, 1, 'Vevő', 2, 'Szállító', 3, 'Bank', 4, 'Pénztár', 5, 'Kerekítési nyereség',
                   6, 'Kerekítési veszteség', 7, 'Árfolyam nyereség', 8, 'Árfolyam veszteség') as varchar(20)) as TIPUSNEV,
       cast(decode(SZT.AFATIPUS, 1, 'Fizetendő ÁFA alap', 2, 'Előzetesen felsz. ÁFA alap', 3, 'Fizetendő ÁFA',
                   4, 'Előzetesen felsz. ÁFA') as varchar(30)) as AFATIPUSNEV,
       U.MEGNEVEZES as UZLETIEV, C.CEGNEV
from SZAMLATUKROK SZT
join UZLETIEVEK U on U.UZLETIEV_ID = SZT.UZLETIEV_ID
left join CEGEK C on C.CEG_ID = U.CEG_ID
where SZT.UZLETIEV_ID = :IN_UZLETIEV_ID
order by SZT.FOKONYVISZAMLA
