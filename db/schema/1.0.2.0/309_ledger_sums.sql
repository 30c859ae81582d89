/* The ledger's book-currency turnover per business year, account and day, kept by the
   triggers of 310_ledger_sums_code.sql in the same transaction as the lines, so that a
   trial balance reads a few rows per account instead of every line of the year.

   A row holds, for the final (ELOROGZITES 0), not deleted entries of the year, the sum of
   OSSZEG_BASE of the lines debiting (TARTOZIK) and crediting (KOVETEL) the account whose
   item group's fulfilment date (EFTDATUM) is that day. Lines of an item group without a
   fulfilment date are in no period and are not kept. Each connection adds to rows of its
   own (KAPCSOLAT, the connection; 0 for the first fill), so workstations posting entries of
   one day to one account never wait on or conflict over a shared row: a day's sum is the sum
   of its rows. The sums equal the lines: db/consistency/ledger_sums_equal_lines.sql. */
create table FK_SZAMLAOSSZEGEK (
  UZLETIEV_ID     integer not null,
  FOKONYVISZAMLA  varchar(15) not null,
  NAP             date not null,
  TARTOZIK        numeric(18,4) default 0 not null,
  KOVETEL         numeric(18,4) default 0 not null,
  KAPCSOLAT       bigint default 0 not null,
  constraint PK_FK_SZAMLAOSSZEGEK primary key (UZLETIEV_ID, FOKONYVISZAMLA, NAP, KAPCSOLAT)
);

/* The same sums counted from the lines: what FK_SZAMLAOSSZEGEK must hold (its first fill
   and the consistency check read it). */
create view V_FK_SZAMLAOSSZEGEK_SOROK (UZLETIEV_ID, FOKONYVISZAMLA, NAP, TARTOZIK, KOVETEL) as
select x.UZLETIEV_ID, x.FKVSZ, x.NAP, sum(x.T), sum(x.K)
from (
  select K.UZLETIEV_ID, T.T_FKVSZ as FKVSZ, C.EFTDATUM as NAP, cast(T.OSSZEG_BASE as numeric(18,4)) as T,
    cast(0 as numeric(18,4)) as K
  from KONYVELESEK K
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0 and C.EFTDATUM is not null and T.T_FKVSZ is not null
  union all
  select K.UZLETIEV_ID, T.K_FKVSZ, C.EFTDATUM, 0, cast(T.OSSZEG_BASE as numeric(18,4))
  from KONYVELESEK K
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0 and C.EFTDATUM is not null and T.K_FKVSZ is not null
) x
group by x.UZLETIEV_ID, x.FKVSZ, x.NAP;

/* The balance the entry editor's account panel shows, kept beside the day sums by the same
   triggers (310_ledger_sums_code.sql) in the same transaction as the lines: per business
   year, account and the item group's book and entry currency, the debit (T_) and credit
   (K_) sums of OSSZEG_BASE and of OSSZEG_KONYVEL, each times the line's EGYENLEGSZORZO, over
   the final (ELOROGZITES 0), not deleted entries' lines whatever their dates. The panel
   ("Szamlatukor\fkvszegyenleg") reads a few rows per account instead of its lines. Each
   connection adds to rows of its own (KAPCSOLAT, the connection; 0 for the first fill), so
   workstations posting to one account never wait on one row: a balance is the sum of the
   account's rows. The sums equal the
   lines: db/consistency/ledger_sums_equal_lines.sql. */
create table FK_SZAMLAEGYENLEGEK (
  UZLETIEV_ID        integer not null,
  FOKONYVISZAMLA     varchar(15) not null,
  BASEPENZNEM_ID     integer not null,
  KONYVELPENZNEM_ID  integer not null,
  T_BASE             numeric(18,4) default 0 not null,
  K_BASE             numeric(18,4) default 0 not null,
  T_KONYVEL          numeric(18,4) default 0 not null,
  K_KONYVEL          numeric(18,4) default 0 not null,
  KAPCSOLAT          bigint default 0 not null,
  constraint PK_FK_SZAMLAEGYENLEGEK primary key (UZLETIEV_ID, FOKONYVISZAMLA, BASEPENZNEM_ID, KONYVELPENZNEM_ID,
    KAPCSOLAT)
);

/* The same balances counted from the lines (the first fill and the check read it). */
create view V_FK_SZAMLAEGYENLEGEK_SOROK (UZLETIEV_ID, FOKONYVISZAMLA, BASEPENZNEM_ID, KONYVELPENZNEM_ID, T_BASE,
  K_BASE, T_KONYVEL, K_KONYVEL) as
select x.UZLETIEV_ID, x.FKVSZ, x.BP, x.KP, sum(x.TB), sum(x.KB), sum(x.TK), sum(x.KK)
from (
  select K.UZLETIEV_ID, T.T_FKVSZ as FKVSZ, C.BASEPENZNEM_ID as BP, C.KONYVELPENZNEM_ID as KP,
    cast(T.OSSZEG_BASE as numeric(18,4)) * T.EGYENLEGSZORZO as TB, cast(0 as numeric(18,4)) as KB,
    cast(T.OSSZEG_KONYVEL as numeric(18,4)) * T.EGYENLEGSZORZO as TK, cast(0 as numeric(18,4)) as KK
  from KONYVELESEK K
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0 and T.T_FKVSZ is not null
  union all
  select K.UZLETIEV_ID, T.K_FKVSZ, C.BASEPENZNEM_ID, C.KONYVELPENZNEM_ID, 0,
    cast(T.OSSZEG_BASE as numeric(18,4)) * T.EGYENLEGSZORZO, 0, cast(T.OSSZEG_KONYVEL as numeric(18,4)) * T.EGYENLEGSZORZO
  from KONYVELESEK K
  join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID
  join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
  join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
  where K.ELOROGZITES = 0 and K.TOROLT = 0 and T.K_FKVSZ is not null
) x
group by x.UZLETIEV_ID, x.FKVSZ, x.BP, x.KP;
