/* The stored balance of one account in one currency: the debit and credit sums of its
   lines over the final, not deleted entries whose business year keeps its books in that
   currency or whose item group is in it; the book amount where the group's book currency
   is that currency, the entry amount otherwise, each times the line's EGYENLEGSZORZO.
   Read from the balances the ledger keeps per year, account and currency pair
   (FK_SZAMLAEGYENLEGEK), a few rows per account and connection. */
select S.MEGNEVEZES_HU,
  coalesce(sum(iif(E.BASEPENZNEM_ID = :PENZNEM_ID, E.T_BASE, E.T_KONYVEL)), 0) as T_EGYENLEG,
  coalesce(sum(iif(E.BASEPENZNEM_ID = :PENZNEM_ID, E.K_BASE, E.K_KONYVEL)), 0) as K_EGYENLEG
from SZAMLATUKROK S
left join UZLETIEVEK U on U.UZLETIEV_ID = S.UZLETIEV_ID
left join FK_SZAMLAEGYENLEGEK E on E.UZLETIEV_ID = S.UZLETIEV_ID and E.FOKONYVISZAMLA = S.FOKONYVISZAMLA
  and (U.PENZNEM_ID = :PENZNEM_ID or E.KONYVELPENZNEM_ID = :PENZNEM_ID)
where S.SZAMLATUKOR_ID = :FKVSZ_ID
group by S.MEGNEVEZES_HU
