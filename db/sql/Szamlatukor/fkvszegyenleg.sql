/* The stored balance of one account in one currency: the debit and credit sums of its
   lines over the final, not deleted entries whose business year keeps its books in that
   currency or whose item group is in it; the book amount where the group's book currency
   is that currency, the entry amount otherwise, each times the line's EGYENLEGSZORZO.
   The lines are found by the account's number through the number indexes (the "+ 0"
   keeps the year's entry index from driving, which walked every line of the year). */
select S.MEGNEVEZES_HU,
  coalesce((select sum(iif(C.BASEPENZNEM_ID = :PENZNEM_ID, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO)
    from KONYVELESTETELEK T
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
    where T.T_FKVSZ = S.FOKONYVISZAMLA and K.CEG_ID + 0 = S.CEG_ID and K.UZLETIEV_ID + 0 = S.UZLETIEV_ID
      and K.ELOROGZITES = 0 and K.TOROLT = 0
      and (U.PENZNEM_ID = :PENZNEM_ID or C.KONYVELPENZNEM_ID = :PENZNEM_ID)), 0) as T_EGYENLEG,
  coalesce((select sum(iif(C.BASEPENZNEM_ID = :PENZNEM_ID, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO)
    from KONYVELESTETELEK T
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
    where T.K_FKVSZ = S.FOKONYVISZAMLA and K.CEG_ID + 0 = S.CEG_ID and K.UZLETIEV_ID + 0 = S.UZLETIEV_ID
      and K.ELOROGZITES = 0 and K.TOROLT = 0
      and (U.PENZNEM_ID = :PENZNEM_ID or C.KONYVELPENZNEM_ID = :PENZNEM_ID)), 0) as K_EGYENLEG
from SZAMLATUKROK S
where S.SZAMLATUKOR_ID = :FKVSZ_ID
