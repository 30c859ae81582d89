/* What one entry itself holds in the stored balance of one account in one currency, as
   the reading transaction sees it: the debit and credit sums of the entry's lines when the
   entry is final and not deleted, by the rules of "fkvszegyenleg". The account-balance
   panel takes it out of the stored balance, so the entry never counts twice whether it was
   stored before the editor opened it, was posted inside the editor's transaction or is
   a copy not yet committed. */
select
  coalesce((select sum(iif(C.BASEPENZNEM_ID = :PENZNEM_ID, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO)
    from KONYVELESTETELEK T
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
    where K.KONYVELES_ID = :KONYVELES_ID and T.T_FKVSZ = S.FOKONYVISZAMLA and K.CEG_ID = S.CEG_ID
      and K.UZLETIEV_ID = S.UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and (U.PENZNEM_ID = :PENZNEM_ID or C.KONYVELPENZNEM_ID = :PENZNEM_ID)), 0) as T_EGYENLEG,
  coalesce((select sum(iif(C.BASEPENZNEM_ID = :PENZNEM_ID, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO)
    from KONYVELESTETELEK T
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
    where K.KONYVELES_ID = :KONYVELES_ID and T.K_FKVSZ = S.FOKONYVISZAMLA and K.CEG_ID = S.CEG_ID
      and K.UZLETIEV_ID = S.UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and (U.PENZNEM_ID = :PENZNEM_ID or C.KONYVELPENZNEM_ID = :PENZNEM_ID)), 0) as K_EGYENLEG
from SZAMLATUKROK S
where S.SZAMLATUKOR_ID = :FKVSZ_ID
