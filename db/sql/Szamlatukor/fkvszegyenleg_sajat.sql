/* What one entry itself holds in the stored balance of one account in one currency, as
   the reading transaction sees it: the debit and credit sums of the entry's lines on the
   account when the entry is final and not deleted, by the rules of "fkvszegyenleg". The
   account-balance panel takes it out of the stored balance, so the entry never counts
   twice whether it was stored before the editor opened it, was posted inside the editor's
   transaction or is a copy not yet committed. */
select
  sum(iif(T.T_FKVSZ = S.FOKONYVISZAMLA,
          iif(C.BASEPENZNEM_ID = :PENZNEM_ID, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO, 0)) as T_EGYENLEG,
  sum(iif(T.K_FKVSZ = S.FOKONYVISZAMLA,
          iif(C.BASEPENZNEM_ID = :PENZNEM_ID, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) * T.EGYENLEGSZORZO, 0)) as K_EGYENLEG
from SZAMLATUKROK S
join KONYVELESEK K on K.KONYVELES_ID = :KONYVELES_ID and K.CEG_ID = S.CEG_ID and K.UZLETIEV_ID = S.UZLETIEV_ID
  and K.ELOROGZITES = 0 and K.TOROLT = 0
join UZLETIEVEK U on U.UZLETIEV_ID = K.UZLETIEV_ID
join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  and (U.PENZNEM_ID = :PENZNEM_ID or C.KONYVELPENZNEM_ID = :PENZNEM_ID)
join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  and S.FOKONYVISZAMLA in (T.T_FKVSZ, T.K_FKVSZ)
where S.SZAMLATUKOR_ID = :FKVSZ_ID
