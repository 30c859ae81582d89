/* Inventory counts.

   A count (LELTARAK) records for one warehouse on one date the book stock (KESZLET) and the
   counted stock (LELTARKESZLET) of every product (LELTARTETELEK), with a settlement price.

   SP_NEWLELTAR opens a count. It takes the warehouse row under a lock first and repeats the
   checks the count window makes before it asks (no later count, invoice or stock document
   of the warehouse, no unclosed one), so two workstations opening counts, or a document
   closed between the window's check and the opening, never leave a count behind a document.

   While a count of a warehouse is open no movement of that warehouse is booked: the
   movement journal's trigger refuses it, so every stock document and invoice that would
   move the warehouse is refused at its closing.

   SP_CLOSELELTAR closes the count and settles the warehouse's free stock to the counted
   quantities through the movement journal (one row per changed product, LELTARTETEL_ID
   naming the count line). */

create table LELTARAK (
  LELTAR_ID integer not null,
  CEG_ID    integer not null,
  DATUM     timestamp not null,
  RAKTAR_ID integer not null,
  LEZARVA   smallint default 0 not null,
  CREATED   timestamp default current_timestamp not null,
  constraint PK_LELTARAK primary key (LELTAR_ID),
  constraint FK_LELTARAK_RAKTAR foreign key (RAKTAR_ID) references RAKTARAK (RAKTAR_ID)
);
create sequence GEN_LELTAR_ID;
create index IDX_LELTARAK_RAKTAR on LELTARAK (RAKTAR_ID, LEZARVA);

create table LELTARTETELEK (
  LELTARTETEL_ID integer not null,
  LELTAR_ID      integer not null,
  TERMEK_ID      integer not null,
  KESZLET        numeric(18,6) default 0 not null,
  LELTARKESZLET  numeric(18,6) default 0 not null,
  MEEGYS_ID      integer,
  ELSZAMOLOAR    numeric(18,4) default 0,
  constraint PK_LELTARTETELEK primary key (LELTARTETEL_ID),
  constraint FK_LELTARTETELEK_LELTAR foreign key (LELTAR_ID) references LELTARAK (LELTAR_ID) on delete cascade,
  constraint FK_LELTARTETELEK_TERMEK foreign key (TERMEK_ID) references TERMEKEK (TERMEK_ID)
);
create sequence GEN_LELTARTETEL_ID;
create unique index IDX_LELTARTETELEK_TERMEK on LELTARTETELEK (LELTAR_ID, TERMEK_ID);

/* A count's settlement is a movement of its own source. */
alter table KESZLETMOZGASOK add LELTARTETEL_ID integer;
alter table KESZLETMOZGASOK drop constraint CHK_KESZLETMOZGASOK_FORRAS;
alter table KESZLETMOZGASOK add constraint CHK_KESZLETMOZGASOK_FORRAS check (
  (iif(SZALLITOTETEL_ID is null, 0, 1) + iif(SZAMLATETEL_ID is null, 0, 1) + iif(LELTARTETEL_ID is null, 0, 1)) = 1);
