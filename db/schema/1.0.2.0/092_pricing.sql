/* Special prices: the items of the special-price lists (EGYEDIARAK). KEDVEZMENY is the
   percentage (negative: a surcharge); MINDARABSZAM the quantity from which the item
   applies (0 for all kinds but quantity discounts). */
create table EGYEDIARTETELEK (
  EGYEDIAR_ID  integer not null,
  TERMEK_ID    integer not null,
  KEDVEZMENY   numeric(18,4) not null,
  FOGYAR       numeric(18,4) not null,
  FOGYAR_2     numeric(18,4),
  MINDARABSZAM numeric(18,6) default 0 not null,
  constraint PK_EGYEDIARTETELEK primary key (EGYEDIAR_ID, TERMEK_ID, MINDARABSZAM),
  constraint FK_EGYEDIARTETELEK_LISTA foreign key (EGYEDIAR_ID) references EGYEDIARAK (EGYEDIAR_ID) on delete cascade,
  constraint FK_EGYEDIARTETELEK_TERMEK foreign key (TERMEK_ID) references TERMEKEK (TERMEK_ID)
);
create index IDX_EGYEDIARTETELEK_TERMEK on EGYEDIARTETELEK (TERMEK_ID);
