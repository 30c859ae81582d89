/* A posted petty-cash voucher's entry holds the voucher's lines: per debit account, credit
   account and VAT key the same book amount (rounding lines included). One row per voucher
   and pair of accounts and key that differs: the voucher's amount less the entry's. */
select X.PENZTARBIZONYLAT_ID, X.T_FKVSZ, X.K_FKVSZ, X.AFAKULCS_ID, sum(X.OSSZEG) as ELTERES
from (select P.PENZTARBIZONYLAT_ID, B.T_FKVSZ, B.K_FKVSZ, B.AFAKULCS_ID, B.OSSZEG_BASE as OSSZEG
      from FELADAS_HP L
      join PENZTARBIZONYLATOK P on P.PENZTARBIZONYLAT_ID = L.PENZTARBIZONYLAT_ID
      join PENZTARBIZONYLATTETELEK B on B.PENZTARBIZONYLAT_ID = P.PENZTARBIZONYLAT_ID
      union all
      select L.PENZTARBIZONYLAT_ID, T.T_FKVSZ, T.K_FKVSZ, T.AFAKULCS_ID, -T.OSSZEG_BASE
      from FELADAS_HP L
      join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = L.KONYVELES_ID
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID) X
group by X.PENZTARBIZONYLAT_ID, X.T_FKVSZ, X.K_FKVSZ, X.AFAKULCS_ID
having abs(sum(X.OSSZEG)) >= 0.005
