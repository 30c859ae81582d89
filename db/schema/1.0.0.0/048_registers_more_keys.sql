/* Keys from the invoice tables of 042 into the registers of 044. */
alter table SZAMLAK add constraint FK_SZAMLAK_KAMATMOD foreign key (KAMATMOD_ID) references KAMATMODOK (KAMATMOD_ID);
