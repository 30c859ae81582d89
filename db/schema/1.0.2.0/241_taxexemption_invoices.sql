/* An invoice names a reason of the table (a file of its own: the table is usable only
   after the commit that created it). A key written before the table existed names no
   reason. */
update SZAMLAK S set S.ADOMENTESSEGIOK_ID = null
where S.ADOMENTESSEGIOK_ID is not null
  and not exists (select 1 from ADOMENTESSEGIOKOK A where A.ADOMENTESSEGIOK_ID = S.ADOMENTESSEGIOK_ID);

alter table SZAMLAK add constraint FK_SZAMLAK_ADOMENTESSEGIOK
  foreign key (ADOMENTESSEGIOK_ID) references ADOMENTESSEGIOKOK (ADOMENTESSEGIOK_ID);
