/* The links of posted invoices and petty-cash vouchers to their ledger entries. A link
   marks the document as posted; a later run may replace it while the entry is still
   pre-recorded. Removing an entry removes its link, so the document becomes postable. */
create table FELADAS_SZAMLAK (
  DATUM        timestamp default current_timestamp not null,
  KONYVELES_ID integer not null,
  SZAMLA_ID    integer not null,
  USER_ID      integer,
  CEG_ID       integer not null,
  constraint PK_FELADAS_SZAMLAK primary key (KONYVELES_ID),
  constraint FK_FELADAS_SZAMLAK_KONYV foreign key (KONYVELES_ID) references KONYVELESEK (KONYVELES_ID) on delete cascade,
  constraint FK_FELADAS_SZAMLAK_SZAMLA foreign key (SZAMLA_ID) references SZAMLAK (SZAMLA_ID) on delete cascade
);
create index IDX_FELADAS_SZAMLAK_SZAMLA on FELADAS_SZAMLAK (SZAMLA_ID);

create table FELADAS_HP (
  KONYVELES_ID        integer not null,
  PENZTARBIZONYLAT_ID integer not null,
  DATUM               timestamp default current_timestamp not null,
  USER_ID             integer,
  constraint PK_FELADAS_HP primary key (KONYVELES_ID),
  constraint FK_FELADAS_HP_KONYV foreign key (KONYVELES_ID) references KONYVELESEK (KONYVELES_ID) on delete cascade,
  constraint FK_FELADAS_HP_BIZ foreign key (PENZTARBIZONYLAT_ID) references PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID)
    on delete cascade
);
create index IDX_FELADAS_HP_BIZ on FELADAS_HP (PENZTARBIZONYLAT_ID);

/* The rate of a currency valid on a day for a firm and rate source: the latest rate on
   or before the day; null when there is none. */
set term ^ ;
create or alter procedure SP_ARFOLYAM_GET_EXT (CEG_ID integer, PENZNEM_ID integer, DATUM date, DEVKER_ID integer)
returns (OUT_ARFOLYAM numeric(18,6))
as
begin
  OUT_ARFOLYAM = null;
  if (PENZNEM_ID = 1) then
    OUT_ARFOLYAM = 1;
  else
    select first 1 A.ARFOLYAM from ARFOLYAMOK A
    where A.CEG_ID = :CEG_ID and A.PENZNEM_ID = :PENZNEM_ID and A.DATUM <= :DATUM
      and A.DEVKER_ID = coalesce(:DEVKER_ID, 0)
    order by A.DATUM desc
    into :OUT_ARFOLYAM;
  suspend;
end^
set term ; ^
