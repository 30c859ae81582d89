/* The exemption grounds of the VAT act an invoice most often names. */
update or insert into ADOMENTESSEGIOKOK (ADOMENTESSEGIOK_ID, MEGNEVEZES)
  values (1, 'Alanyi adómentesség (Áfa tv. XIII. fejezet)') matching (ADOMENTESSEGIOK_ID);
update or insert into ADOMENTESSEGIOKOK (ADOMENTESSEGIOK_ID, MEGNEVEZES)
  values (2, 'Közérdekű vagy speciális jellegére tekintettel adómentes (Áfa tv. 85. §)') matching (ADOMENTESSEGIOK_ID);
update or insert into ADOMENTESSEGIOKOK (ADOMENTESSEGIOK_ID, MEGNEVEZES)
  values (3, 'Egyéb tárgyi adómentesség (Áfa tv. 86. §)') matching (ADOMENTESSEGIOK_ID);
update or insert into ADOMENTESSEGIOKOK (ADOMENTESSEGIOK_ID, MEGNEVEZES)
  values (4, 'Közösségen belüli adómentes termékértékesítés (Áfa tv. 89. §)') matching (ADOMENTESSEGIOK_ID);
update or insert into ADOMENTESSEGIOKOK (ADOMENTESSEGIOK_ID, MEGNEVEZES)
  values (5, 'Adómentes termékexport (Áfa tv. 98. §)') matching (ADOMENTESSEGIOK_ID);

update or insert into ORVENA_TABLEMETAINFO (TABLE_NAME, GENERATOR_NAME, PRIMARYKEYS)
  values ('ADOMENTESSEGIOKOK', 'GEN_ADOMENTESSEGIOK_ID', 'ADOMENTESSEGIOK_ID') matching (TABLE_NAME);
