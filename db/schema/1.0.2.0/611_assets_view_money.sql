/* VW_BEFESZK_ESZKOZ with the book value and the investment value as money columns of four
   decimals: the rounded products kept the scale of the product (ten decimals), which lists
   and reports then showed as long decimal text. The values themselves are unchanged. */

set term ^ ;

create or alter view VW_BEFESZK_ESZKOZ as
select E.*,
       T.MEGNEVEZES as TIPUS_MEGNEVEZES,
       M.MEGNEVEZES as MEEGYSEG_MEGNEVEZES,
       GM.MEGNEVEZES as MUNKASZAM_MEGNEVEZES,
       GH.MEGNEVEZES as KOLTSEGHELY_MEGNEVEZES,
       GV.MEGNEVEZES as KOLTSEGVISELO_MEGNEVEZES,
       BP.DEVIZANEM as BESZERZ_DEVIZANEM,
       (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BESZERZES_PENZNEM_ID)) as BESZERZ_TIZEDES,
       KP.DEVIZANEM as BASE_DEVIZANEM,
       (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID)) as BASE_TIZEDES,
       cast(round(E.BESZERZES_ERTEK * E.BESZERZES_ARFOLYAM,
                  (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID))) as numeric(18,4)) as KONYV_ERTEK,
       cast(coalesce((select sum(round(B.ERTEK * B.ARFOLYAM,
                                       (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID))))
                      from BEFESZK_BERUHAZAS B where B.BEFESZK_ESZKOZ_ID = E.ID), 0) as numeric(18,4)) as BERUHAZAS_ERTEK,
       (select first 1 F.FKSZ_TART from BEFESZK_FKSZ F
        where F.BEFESZK_ESZKOZ_ID = E.ID and F.BEFESZK_TRANZAKCIO_ID = 1 order by F.UZLETI_EV_ID desc) as FKSZ_TART_AKTIV,
       (select first 1 F.FKSZ_KOV from BEFESZK_FKSZ F
        where F.BEFESZK_ESZKOZ_ID = E.ID and F.BEFESZK_TRANZAKCIO_ID = 3 order by F.UZLETI_EV_ID desc) as FKSZ_KOV_TSZ
from BEFESZK_ESZKOZ E
left join KOD_ERTEK T on T.KOD_TIPUS_ID = 4 and T.ERTEK = E.TIPUS
left join MEEGYSEGEK M on M.MEEGYSEG_ID = E.MEEGYSEG_ID
left join GYUJTOKODOK GM on GM.GYUJTOKOD_ID = E.GYKOD_MUNKASZAM_ID
left join GYUJTOKODOK GH on GH.GYUJTOKOD_ID = E.GYKOD_KOLTSEGHELY_ID
left join GYUJTOKODOK GV on GV.GYUJTOKOD_ID = E.GYKOD_KOLTSEGVISELO_ID
left join PENZNEMEK BP on BP.PENZNEM_ID = E.BESZERZES_PENZNEM_ID
left join PENZNEMEK KP on KP.PENZNEM_ID = E.BASE_PENZNEM_ID^

set term ; ^
