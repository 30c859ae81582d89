/* The year's final, not deleted lines whose item group's fulfilment date lies in the
   period, summed per pair of debit and credit account; the engine adds each pair's sum
   to its debit account's debit total and to its credit account's credit total and puts
   the totals beside the year's chart (Zaras\merleg_szamlatukor). Grouping by the pair
   reads and joins every line once, where a total per side would read the lines twice.
   Economic-event groups that touch one of the three given accounts on either side are
   left out (the closing's own entries): those groups are few and found through the
   account indexes (the "+ 0" keeps the year's index from driving that branch), and
   their lines are taken off the sums again with the opposite sign. */
select x.T_FKVSZ, x.K_FKVSZ, sum(x.OSSZEG) as OSSZEG
  from (
    select T.T_FKVSZ, T.K_FKVSZ, T.OSSZEG_BASE as OSSZEG
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
    union all
    select T.T_FKVSZ, T.K_FKVSZ, -T.OSSZEG_BASE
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
