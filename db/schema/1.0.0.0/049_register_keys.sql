/* Foreign keys from the firm tables to the registers created after them. */
alter table CEGEK add constraint FK_CEGEK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID);
alter table CEGEK add constraint FK_CEGEK_PNEM2 foreign key (PENZNEM_2_ID) references PENZNEMEK (PENZNEM_ID);
alter table CEGEK add constraint FK_CEGEK_RAKTAR foreign key (RAKTAR_ID) references RAKTARAK (RAKTAR_ID);
alter table CEGEK add constraint FK_CEGEK_ADOZASIFORMA foreign key (ADOZASIFORMA_ID)
  references ADOZASIFORMAK (ADOZASIFORMA_ID);
alter table CEGEK add constraint FK_CEGEK_KONYVELESIFORMA foreign key (KONYVELESIFORMA_ID)
  references KONYVELESIFORMAK (KONYVELESIFORMA_ID);
alter table CEGEK add constraint FK_CEGEK_AFAFIZETESIMOD foreign key (AFAFIZETESIMOD_ID)
  references AFAFIZETESIMODOK (AFAFIZETESIMOD_ID);
alter table TELEPHELYEK add constraint FK_TELEPHELYEK_ORSZAG foreign key (ORSZAG_ID) references ORSZAGOK (ORSZAG_ID);
alter table TELEPHELYEK add constraint FK_TELEPHELYEK_KOZTER foreign key (KOZTERJELLEG_ID)
  references KOZTERJELLEGEK (KOZTERJELLEG_ID);
alter table CEGBANKSZAMLAK add constraint FK_CEGBANKSZAMLAK_PNEM foreign key (PENZNEM_ID)
  references PENZNEMEK (PENZNEM_ID);
alter table UZLETIEVEK add constraint FK_UZLETIEVEK_PNEM foreign key (PENZNEM_ID) references PENZNEMEK (PENZNEM_ID);
