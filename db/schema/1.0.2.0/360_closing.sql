/* Period and year closings: one row per closing run, holding the entry of each step it
   wrote (null where the step made none). Deleting a run soft-deletes its entries and then
   the row, so the entries stay referenced until the row goes. */
create table FK_ZARAS (
  ID                        integer not null,
  CEG_ID                    integer not null,
  UZLETIEV_ID               integer not null,
  DATUMTOL                  date not null,
  DATUMIG                   date not null,
  KONYV_DATUM               date not null,
  TELJES_EV_ZARAS           smallint default 0 not null,
  KONYV_OSSZEVEZETES_ID     integer,
  KONYV_EREDMENY_SZAMLAK_ID integer,
  KONYV_ADOZOTT_EREDMENY_ID integer,
  KONYV_ZARAS_ID            integer,
  KONYV_NYITAS_ID           integer,
  constraint PK_FK_ZARAS primary key (ID),
  constraint FK_FK_ZARAS_CEG foreign key (CEG_ID) references CEGEK (CEG_ID),
  constraint FK_FK_ZARAS_UZLETIEV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID),
  constraint FK_FK_ZARAS_OSSZEV foreign key (KONYV_OSSZEVEZETES_ID) references KONYVELESEK (KONYVELES_ID),
  constraint FK_FK_ZARAS_EREDM foreign key (KONYV_EREDMENY_SZAMLAK_ID) references KONYVELESEK (KONYVELES_ID),
  constraint FK_FK_ZARAS_ADOZOTT foreign key (KONYV_ADOZOTT_EREDMENY_ID) references KONYVELESEK (KONYVELES_ID),
  constraint FK_FK_ZARAS_ZARAS foreign key (KONYV_ZARAS_ID) references KONYVELESEK (KONYVELES_ID),
  constraint FK_FK_ZARAS_NYITAS foreign key (KONYV_NYITAS_ID) references KONYVELESEK (KONYVELES_ID)
);
create sequence GEN_FK_ZARAS;
create index IDX_FK_ZARAS_CEG on FK_ZARAS (CEG_ID, UZLETIEV_ID);
