/* The work table of the calling connection: its rows are replaced by the debit and
   credit totals per postable account of the firm's chart for the year, over the lines of
   the year's final, not deleted entries whose item group's date (the VAT date of a late
   invoice, else the fulfilment date) lies in the period. The entries a closing run of the
   year wrote in it are left out, so a closed year shows its balances before the closing. */
execute block (CEG_ID integer = :CEG_ID, UZLETIEV_ID integer = :UZLETIEV_ID, KEZDETE date = :KEZDETE, VEGE date = :VEGE)
as
begin
  delete from MERLEG_TMP where DATACONNECTION_ID = current_connection;
  insert into MERLEG_TMP (DATACONNECTION_ID, SZAMLATUKOR_ID, T_EGYENLEG, K_EGYENLEG)
  select current_connection, S.SZAMLATUKOR_ID, sum(x.T), sum(x.K)
  from (
    select T.T_FKVSZ as FKSZ, cast(T.OSSZEG_BASE as numeric(18,4)) as T, cast(0 as numeric(18,4)) as K
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.CEG_ID = :CEG_ID and K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and T.T_FKVSZ is not null
      and iif(coalesce(C.ELKESETTSZAMLA, 0) = 1, C.AFADATUM, C.EFTDATUM) between :KEZDETE and :VEGE
      and not exists(select 1 from FK_ZARAS Z where Z.UZLETIEV_ID = K.UZLETIEV_ID
        and K.KONYVELES_ID in (Z.KONYV_OSSZEVEZETES_ID, Z.KONYV_EREDMENY_SZAMLAK_ID, Z.KONYV_ADOZOTT_EREDMENY_ID,
                               Z.KONYV_ZARAS_ID))
    union all
    select T.K_FKVSZ, cast(0 as numeric(18,4)), cast(T.OSSZEG_BASE as numeric(18,4))
    from KONYVELESEK K
    join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
    join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
    join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
    where K.CEG_ID = :CEG_ID and K.UZLETIEV_ID = :UZLETIEV_ID and K.ELOROGZITES = 0 and K.TOROLT = 0
      and T.K_FKVSZ is not null
      and iif(coalesce(C.ELKESETTSZAMLA, 0) = 1, C.AFADATUM, C.EFTDATUM) between :KEZDETE and :VEGE
      and not exists(select 1 from FK_ZARAS Z where Z.UZLETIEV_ID = K.UZLETIEV_ID
        and K.KONYVELES_ID in (Z.KONYV_OSSZEVEZETES_ID, Z.KONYV_EREDMENY_SZAMLAK_ID, Z.KONYV_ADOZOTT_EREDMENY_ID,
                               Z.KONYV_ZARAS_ID))
  ) x
  join SZAMLATUKROK S on S.UZLETIEV_ID = :UZLETIEV_ID and S.FOKONYVISZAMLA = x.FKSZ and S.JELLEG = 1
  group by S.SZAMLATUKOR_ID;
end
