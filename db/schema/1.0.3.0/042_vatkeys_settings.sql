/* The business years whose posting settings (UZLETIEVEK.PARAMETERS) may hold VAT breakdowns
   a user changed on a key of the first seed's ids: seed/1.0.3.0/041 lists every year with
   settings when it renumbers the keys; the program moves those breakdowns to the keys' new
   ids after connecting (the settings are the program's own serialized XML, which an SQL
   step does not take apart) and empties the list. */
create table AFAKULCS_ATSZAMOZAS_EVEK (
  UZLETIEV_ID integer not null,
  constraint PK_AFAKULCS_ATSZAMOZAS_EVEK primary key (UZLETIEV_ID)
);
