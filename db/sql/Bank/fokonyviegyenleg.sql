/* The balance of a ledger account in a business year before a day: its debits less its
   credits on the entries that are not deleted (pre-recorded ones included), in the book
   currency for forint (PENZNEM_ID 1), otherwise in the entry currency of the item groups
   of that currency. */
select cast(coalesce(sum(
         (iif(T.T_FKVSZ = P.FKVSZ, 1, 0) - iif(T.K_FKVSZ = P.FKVSZ, 1, 0))
         * cast(iif(P.PENZNEM_ID = 1, T.OSSZEG_BASE, T.OSSZEG_KONYVEL) as numeric(18,4))), 0) as numeric(18,4))
       as EGYENLEG
from KONYVELESTETELEK T
join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID
join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
cross join (select cast(:FKVSZ as varchar(15)) as FKVSZ, cast(:PENZNEM_ID as integer) as PENZNEM_ID,
                   cast(:DATUM as date) as DATUM
            from RDB$DATABASE) P
where K.CEG_ID = :CURRENT_CEG_ID and K.UZLETIEV_ID = :UZLETIEV_ID and coalesce(K.TOROLT, 0) = 0
  and (T.T_FKVSZ = P.FKVSZ or T.K_FKVSZ = P.FKVSZ)
  and coalesce(C.EFTDATUM, K.KONYVELESDATUMA) < P.DATUM
  and (P.PENZNEM_ID = 1 or C.KONYVELPENZNEM_ID = P.PENZNEM_ID)
