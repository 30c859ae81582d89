/* The year's debit minus credit turnover per account from the kept sums of final, not
   deleted lines (FK_SZAMLAOSSZEGEK, rows per account, fulfilment day and connection), as rows of
   the debit account with an empty credit side; the engine adds each row's sum to its
   debit account's balance and takes it off its credit account's, and puts the balances
   beside the year's chart (Zaras\merleg_szamlatukor). Economic-event groups that touch
   one of the three given accounts on either side are left out (the closing's own
   entries): those groups are few and found through the account indexes (the "+ 0" keeps
   the year's index from driving that branch), and their lines are taken off the sums
   again with the opposite sign, per pair of debit and credit account. */
select x.T_FKVSZ, x.K_FKVSZ, sum(x.OSSZEG) as OSSZEG
  from (
    select S.FOKONYVISZAMLA as T_FKVSZ, cast(null as varchar(15)) as K_FKVSZ, S.TARTOZIK - S.KOVETEL as OSSZEG
    from FK_SZAMLAOSSZEGEK S
    where S.UZLETIEV_ID = :UZLETIEV_ID and S.NAP between :DATUMTOL and :DATUMIG
    union all
    select T.T_FKVSZ, T.K_FKVSZ, -cast(T.OSSZEG_BASE as numeric(18,4))
    from (select distinct X.KTETELGAZDESEMCSOPORT_ID as GID from KONYVELESTETELEK X
          where X.T_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)
             or X.K_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)) E
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = E.GID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = E.GID
    where K.UZLETIEV_ID + 0 = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
  ) x
  group by x.T_FKVSZ, x.K_FKVSZ
