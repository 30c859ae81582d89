/* The running accounts of the open-item ledger: who owes what, and what settled it.

   A running account (FOLYOSZAMLA) is one invoice number of one partner in one nature
   (1 customer, 2 supplier) of a firm. Item groups of the ledger join it through
   FOLYOSZAMLA_KONYVELESCSOPORT, one row per item group, with a status:
     2  a charge: an item group of nature 1 or 2 with a partner, an invoice number
        (SZAMLASZAM) and no KOTESSZAM;
     1  a settlement: an item group of nature 1 or 2 with a partner and a KOTESSZAM, the
        invoice number it settles;
     3  a realised exchange difference booked for a settlement of the account;
     4  an unrealised exchange difference (a valuation of the open amount at a date).
   Statuses 3 and 4 are settlement-like item groups that FOLYOSZAMLA_ARFDIFF names.

   The amount of an item group is read from its lines on the partner accounts: lines
   whose debit or credit account is of customer or supplier type (SZAMLATUKROK.TIPUS 1
   or 2) in the entry's chart. For a customer a debit counts up and a credit down, for a
   supplier the other way round; a charge keeps that sum, a settlement (and a difference)
   its negation, so a payment is a positive settlement. OSSZEG is the amount in the
   charge's currency (the charge's entry currency; for a settlement its settlement
   amounts OSSZEG_KIEGY when it has a settlement currency other than its entry currency,
   else its entry amounts; a difference has none), BASE_OSSZEG the amount in the book
   currency (OSSZEG_BASE).

   Entries that are deleted (TOROLT 1) take no part; pre-recorded entries do (an invoice
   is settled before it is posted for good); what only final entries may do (cash
   settlement, exchange differences) is checked by those procedures.

   The account's totals are the sums of its rows: ELOIRAS_OSSZEG (charges),
   KIEGYENLITES_OSSZEG (settlements and differences), EGYENLEG = charges - settlements,
   the same three in the book currency (BASE_...), RENDEZETLEN / BASE_RENDEZETLEN 1 while
   the balance is not 0, the charge and settlement counters and the last settlement's
   date. PENZNEM_ID is the currency of the account's first charge, BASEPENZNEM_ID its
   book currency.

   Triggers (305) keep all of it in the same transaction as the change: a change of a
   line, an economic-event group, an item group or an entry's state recomputes the item
   groups concerned (SP_FOLYOSZAMLA_KTCS) and their accounts (SP_FOLYOSZAMLA_OSSZEGEZ).
   Because every change of an account updates its row, two transactions that change one
   account at once meet on that row: the second waits and, when the first committed,
   fails with an update conflict. The settlement and difference procedures lock the row
   first, so of two workstations settling one charge one wins and the other is told.
   A backfill (306) builds the accounts of the entries that exist. */

create table FOLYOSZAMLA (
  FOLYOSZAMLA_ID           integer not null,
  CEG_ID                   integer not null,
  FSZJELLEG                smallint not null,
  PARTNER_ID               integer not null,
  SZAMLASZAM               varchar(30) not null,
  PENZNEM_ID               integer,
  BASEPENZNEM_ID           integer,
  ELOIRAS_OSSZEG           numeric(18,4) default 0 not null,
  KIEGYENLITES_OSSZEG      numeric(18,4) default 0 not null,
  EGYENLEG                 numeric(18,4) default 0 not null,
  BASE_ELOIRAS_OSSZEG      numeric(18,4) default 0 not null,
  BASE_KIEGYENLITES_OSSZEG numeric(18,4) default 0 not null,
  BASE_EGYENLEG            numeric(18,4) default 0 not null,
  RENDEZETLEN              smallint default 0 not null,
  BASE_RENDEZETLEN         smallint default 0 not null,
  ELOIRAS_COUNTER          integer default 0 not null,
  KIEGYENLITES_COUNTER     integer default 0 not null,
  UTOLSO_KIEGYENLITES      date,
  constraint PK_FOLYOSZAMLA primary key (FOLYOSZAMLA_ID)
);
create sequence GEN_FOLYOSZAMLA_ID;
create unique index IDX_FOLYOSZAMLA_EGYEDI on FOLYOSZAMLA (CEG_ID, FSZJELLEG, PARTNER_ID, SZAMLASZAM);
create index IDX_FOLYOSZAMLA_PARTNER on FOLYOSZAMLA (PARTNER_ID);

/* No foreign key to the item group: its row goes with the item group's own trigger. */
create table FOLYOSZAMLA_KONYVELESCSOPORT (
  KONYVELESTETELCSOPORT_ID integer not null,
  FOLYOSZAMLA_ID           integer not null,
  KONYVELES_ID             integer not null,
  FOLYOSZAMLASTATUS        smallint not null,
  KOTESSZAM                varchar(30),
  DATUM                    date,
  OSSZEG                   numeric(18,4) default 0 not null,
  BASE_OSSZEG              numeric(18,4) default 0 not null,
  constraint PK_FOLYOSZAMLA_KONYVELESCSOPORT primary key (KONYVELESTETELCSOPORT_ID),
  constraint FK_FSZKCS_FOLYOSZAMLA foreign key (FOLYOSZAMLA_ID) references FOLYOSZAMLA (FOLYOSZAMLA_ID),
  constraint CHK_FSZKCS_STATUS check (FOLYOSZAMLASTATUS between 1 and 4)
);
create index IDX_FSZKCS_FOLYOSZAMLA on FOLYOSZAMLA_KONYVELESCSOPORT (FOLYOSZAMLA_ID, FOLYOSZAMLASTATUS);
create index IDX_FSZKCS_KONYVELES on FOLYOSZAMLA_KONYVELESCSOPORT (KONYVELES_ID);

/* The exchange differences booked: the difference's item group, its account, kind
   (1 realised, 0 unrealised), the settlement date and rate (realised) or the valuation
   date and rate (unrealised) it answers, and its signed book amount (positive: a
   customer's gain or a supplier's loss). Written by SP_FK_ARFOLYAMDIFKONYVEL; a
   difference whose entry is deleted no longer counts. */
create table FOLYOSZAMLA_ARFDIFF (
  KONYVELESTETELCSOPORT_ID integer not null,
  FOLYOSZAMLA_ID           integer not null,
  KONYVELES_ID             integer not null,
  REALIZALT                smallint not null,
  DATUM                    date not null,
  ARFOLYAM                 decimal(18,6),
  OSSZEG                   numeric(18,4) not null,
  constraint PK_FOLYOSZAMLA_ARFDIFF primary key (KONYVELESTETELCSOPORT_ID),
  constraint FK_FSZARFDIFF_FOLYOSZAMLA foreign key (FOLYOSZAMLA_ID) references FOLYOSZAMLA (FOLYOSZAMLA_ID)
);
create index IDX_FSZARFDIFF_KEY on FOLYOSZAMLA_ARFDIFF (FOLYOSZAMLA_ID, REALIZALT, DATUM);
