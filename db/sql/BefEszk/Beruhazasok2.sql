/* The investments of an asset as the asset browser lists them: the currency codes and the
   book value rounded to the book currency's ledger decimals, as the asset view rounds it. */
select B.ID, B.DATUM, B.MEGNEVEZES, B.BIZONYLATSZAM, B.ERTEK, B.PENZNEM_ID, BP.DEVIZANEM as BESZERZ_DEVIZANEM,
       B.ARFOLYAM, BP.DEVIZANEM || '/' || KP.DEVIZANEM as ARFOLYAM_DEVIZA,
       cast(round(B.ERTEK * B.ARFOLYAM, (select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(E.CEG_ID, E.BASE_PENZNEM_ID))) as numeric(18,4))
         as KONYV_ERTEK,
       E.BASE_PENZNEM_ID, KP.DEVIZANEM as BASE_DEVIZANEM
from BEFESZK_BERUHAZAS B
join BEFESZK_ESZKOZ E on E.ID = B.BEFESZK_ESZKOZ_ID
left join PENZNEMEK BP on BP.PENZNEM_ID = B.PENZNEM_ID
left join PENZNEMEK KP on KP.PENZNEM_ID = E.BASE_PENZNEM_ID
where B.BEFESZK_ESZKOZ_ID = :BEFESZK_ESZKOZ_ID
order by B.DATUM, B.ID
