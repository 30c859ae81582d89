/* Petty cash: what the voucher closing needs besides the tables of 1.0.0.0.
   GEN_HPLEZARTSORREND_ID orders the closed vouchers of a cash desk (SORREND); it is a
   sort key, not a document number, so a rollback may leave a hole in it.
   HPELSZAMBIZSZAM_SORSZAMOK is the counter of the advance-settlement numbers of a firm
   and year: a row updated inside the numbering transaction, never a generator, so the
   numbers stay without gaps. */
create sequence GEN_HPLEZARTSORREND_ID;

create table HPELSZAMBIZSZAM_SORSZAMOK (
  CEG_ID  integer not null,
  EV      smallint not null,
  SORSZAM integer not null,
  constraint PK_HPELSZAMBIZSZAM_SORSZAMOK primary key (CEG_ID, EV),
  constraint FK_HPELSZAMBIZSZAM_SORSZ_CEG foreign key (CEG_ID) references CEGEK (CEG_ID)
);

create index IDX_PENZTARBIZONYLATOK_SORREND2 on PENZTARBIZONYLATOK (PENZTAR_ID, SORREND);

/* An item that settles an invoice through a voucher made from the invoice has no
   business event. */
alter table HPTETELGAZDESEMCSOPORTOK alter column GAZDASAGIESEMENY_ID drop not null;
