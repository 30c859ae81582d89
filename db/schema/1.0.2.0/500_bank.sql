/* Learned bank statement rules: per business year and direction (TERHELES 0 credit,
   1 debit) a text of the line's information (ITEMTYPE 0), narrative (1) or counterparty
   account (2) tied to a counter ledger account. */
create sequence GEN_BANK_KNOWNITEMS_ID;

create table BANK_KNOWNITEMS (
  BANK_KNOWNITEMS_ID integer not null,
  UZLETIEV_ID        integer not null,
  ITEMTYPE           smallint not null,
  ITEMTEXT           varchar(125) not null,
  FKVSZ              varchar(15),
  TERHELES           smallint not null,
  constraint PK_BANK_KNOWNITEMS primary key (BANK_KNOWNITEMS_ID),
  constraint FK_BANK_KNOWNITEMS_UZLETIEV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID)
    on delete cascade,
  constraint CHK_BANK_KNOWNITEMS_ITEMTYPE check (ITEMTYPE between 0 and 2),
  constraint CHK_BANK_KNOWNITEMS_TERHELES check (TERHELES between 0 and 1)
);

create index IDX_BANK_KNOWNITEMS_UZLETIEV on BANK_KNOWNITEMS (UZLETIEV_ID, TERHELES, ITEMTYPE);
