/* The VAT keys take the ids the exchange files name them by (see
   seed/1.0.0.0/040_registers.sql); seed/1.0.3.0/040-042 renumber a database that still
   has the first seed's ids. AFAKULCS_ATSZAMOZAS holds, while that runs, the triggers the
   renumbering switched off, so that exactly those are switched on again. New products
   take the 27 % key (11, AfaKulcs::Afa27). */
create table AFAKULCS_ATSZAMOZAS (
  TRIGGER_NAME varchar(63) not null,
  constraint PK_AFAKULCS_ATSZAMOZAS primary key (TRIGGER_NAME)
);

alter table TERMEKEK alter column AFAKULCS_ID set default 11;
