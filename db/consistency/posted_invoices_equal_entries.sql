/* A posted invoice's entry holds, per VAT key, the net and VAT of the invoice's own lines (a
   correction's listed lines of the original are not its own) in the invoice's currency. Counted are the entry's one-sided lines that carry the key: on a VAT account
   (chart VAT type 3 or 4) the VAT, elsewhere the net; an outgoing invoice's credits and an
   incoming one's debits count positive (a storno's negative amounts come out negative).
   The two-sided lines of reverse-charge VAT and the keyless partner and rounding lines are
   not the document's own. One row per invoice and key that differs: the document's
   figures less the entry's. */
select X.SZAMLA_ID, X.AFAKULCS_ID, sum(X.NETTO) as NETTO_ELTERES, sum(X.AFA) as AFA_ELTERES
from (select S.SZAMLA_ID, T.AFAKULCS_ID, T.NETTO, T.AFA
      from SZAMLAK S
      join FELADAS_SZAMLAK L on L.SZAMLA_ID = S.SZAMLA_ID
      join SZAMLATETELEK T on T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1
      union all
      select S.SZAMLA_ID, T.AFAKULCS_ID,
             iif(A.AFATIPUS in (3, 4), 0, iif((S.IRANY < 0) = (T.K_FKVSZ is not null), -1, 1) * T.OSSZEG_KONYVEL),
             iif(A.AFATIPUS in (3, 4), iif((S.IRANY < 0) = (T.K_FKVSZ is not null), -1, 1) * T.OSSZEG_KONYVEL, 0)
      from SZAMLAK S
      join FELADAS_SZAMLAK L on L.SZAMLA_ID = S.SZAMLA_ID
      join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID
      join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
      left join SZAMLATUKROK A on A.UZLETIEV_ID = K.UZLETIEV_ID
                              and A.FOKONYVISZAMLA = coalesce(T.T_FKVSZ, T.K_FKVSZ)
      where T.AFAKULCS_ID is not null and (T.T_FKVSZ is null or T.K_FKVSZ is null)) X
group by X.SZAMLA_ID, X.AFAKULCS_ID
having abs(sum(X.NETTO)) >= 0.005 or abs(sum(X.AFA)) >= 0.005
