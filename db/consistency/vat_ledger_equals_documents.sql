/* The VAT ledger (SP_FK_AFAANALITIKA, the VAT return's source) holds, for a posted invoice in
   the book currency on its VAT date (SZ_ELTEROAFATELJIDO, else SZ_TELJIDO), per VAT key the
   invoice's own lines: a sale's net and VAT, a purchase's VAT (purchase nets carry no VAT
   breakdown). Only final, undeleted entries count. Reverse-charge and EU purchases
   (acquisitions) are left out: their VAT is the buyer's own computation, not the document's;
   a sale under reverse charge counts with its net (it bears no VAT). A line missing from the VAT ledger
   (no VAT breakdown, a VAT date apart from the invoice's) or booked twice shows. One row per
   invoice and key that differs: the document's figures less the VAT ledger's. */
select X.SZAMLA_ID, X.AFAKULCS_ID, sum(X.NETTO) as NETTO_ELTERES, sum(X.AFA) as AFA_ELTERES
from (select S.SZAMLA_ID, T.AFAKULCS_ID, iif(S.IRANY < 0, T.NETTO, 0) as NETTO, T.AFA
      from SZAMLAK S
      join FELADAS_SZAMLAK L on L.SZAMLA_ID = S.SZAMLA_ID
      join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      join SZAMLATETELEK T on T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1
      where not (S.IRANY = 1 and (S.FORDITOTTAFA = 1 or S.SZAMLATIPUS_ID = 2))
        and exists (select 1 from KONYVELESTETELCSOPORTOK C
                    where C.KONYVELES_ID = K.KONYVELES_ID and C.BASEPENZNEM_ID = S.PENZNEM_ID)
      union all
      /* the VAT ledger of each firm read once, its item groups taken back to their invoices */
      select S.SZAMLA_ID, V.OUT_AFAKULCS_ID, -iif(S.IRANY < 0, V.OUT_NETTO, 0), -V.OUT_AFA
      from CEGEK F
      /* a left join: Firebird 3 then runs the procedure after the stream its argument names */
      left join SP_FK_AFAANALITIKA(F.CEG_ID, date '1900-01-01', date '2999-12-31') V on 1 = 1
      join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = V.OUT_KONYVELESTETELCSOPORT_ID
      join FELADAS_SZAMLAK L on L.KONYVELES_ID = C.KONYVELES_ID
      join SZAMLAK S on S.SZAMLA_ID = L.SZAMLA_ID and S.PENZNEM_ID = C.BASEPENZNEM_ID
      where not (S.IRANY = 1 and (S.FORDITOTTAFA = 1 or S.SZAMLATIPUS_ID = 2))
        and coalesce(C.AFADATUM, C.EFTDATUM, C.SZ_KELTE) = coalesce(S.SZ_ELTEROAFATELJIDO, S.SZ_TELJIDO)) X
group by X.SZAMLA_ID, X.AFAKULCS_ID
having abs(sum(X.NETTO)) >= 0.005 or abs(sum(X.AFA)) >= 0.005
