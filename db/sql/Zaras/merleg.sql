/* The debit and credit totals and the balance per account number over the year's final,
   not deleted entries whose item group's fulfilment date lies in the period;
   economic-event groups that touch one of the three given accounts on either side are
   left out (the closing's own entries). Those groups are few and found through the
   account indexes (the "+ 0" keeps the year's index from driving those branches): their
   lines are taken off the totals again, so the year's lines are read once per side, as a
   plain GROUP BY reads them. The engine puts the totals beside the year's chart
   (Zaras\merleg_szamlatukor): joined here, the outer join cost as much as the totals. */
select x.FKSZ, sum(x.T) as TARTOZIK, sum(x.K) as KOVETEL, sum(x.T) - sum(x.K) as EGYENLEG
  from (
    select T.T_FKVSZ as FKSZ, T.OSSZEG_BASE as T, cast(0 as numeric(18,4)) as K
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.T_FKVSZ is not null
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
    union all
    select T.K_FKVSZ, cast(0 as numeric(18,4)), T.OSSZEG_BASE
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.K_FKVSZ is not null
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
    union all
    select T.T_FKVSZ, -T.OSSZEG_BASE, cast(0 as numeric(18,4))
    from (select distinct X.KTETELGAZDESEMCSOPORT_ID as GID from KONYVELESTETELEK X
          where X.T_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)
             or X.K_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)) E
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = E.GID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = E.GID
    where K.UZLETIEV_ID + 0 = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.T_FKVSZ is not null
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
    union all
    select T.K_FKVSZ, cast(0 as numeric(18,4)), -T.OSSZEG_BASE
    from (select distinct X.KTETELGAZDESEMCSOPORT_ID as GID from KONYVELESTETELEK X
          where X.T_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)
             or X.K_FKVSZ in (:ZAROFKVSZ, :EREDMENYFKVSZ, :ADOZOTTEREDMENYFKVSZ)) E
    join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = E.GID
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = E.GID
    where K.UZLETIEV_ID + 0 = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.K_FKVSZ is not null
      and C.EFTDATUM between :DATUMTOL and :DATUMIG
  ) x
  group by x.FKSZ
