/* Account-assignment schemes of queried online invoices: per business year, a text
   fragment looked for in an invoice line's description ("S" supplier, "V" customer
   schemes) with the accounts to give the line, and an optional group name under which
   matching lines are posted together.
   CALC_SZOVEG is the upper-cased fragment the lookup compares; CALC_CSOPORT_ID is the key
   shared by the rows of one group (same year, type and group name without regard to
   case), 0 for a row without group. The accounts of a group's rows are kept equal by the
   trigger of 261_noi_knownitems_code.sql. */
set term ^ ;
execute block as
begin
  if (not exists(select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'NOI_KNOWNITEMS')) then
  begin
    execute statement 'create table NOI_KNOWNITEMS (
      NOI_KNOWNITEM_ID integer not null,
      UZLETIEV_ID      integer not null,
      TIPUS            char(1) not null,
      SZOVEG           varchar(125) not null,
      CSOPORT          varchar(30),
      NETTO            varchar(15) not null,
      AFA_FIZET        varchar(15),
      AFA_VISSZA       varchar(15),
      AFA_FORDIT       varchar(15),
      CALC_SZOVEG      computed by (upper(SZOVEG)),
      CALC_CSOPORT_ID  bigint computed by (case when CSOPORT is null or trim(CSOPORT) = '''' then 0
                         else hash(UZLETIEV_ID || ''|'' || TIPUS || ''|'' || upper(trim(CSOPORT))) end),
      constraint PK_NOI_KNOWNITEMS primary key (NOI_KNOWNITEM_ID),
      constraint FK_NOI_KNOWNITEMS_UZLETIEV foreign key (UZLETIEV_ID) references UZLETIEVEK (UZLETIEV_ID)
        on delete cascade,
      constraint CHK_NOI_KNOWNITEMS_TIPUS check (TIPUS in (''S'', ''V'')))';
    execute statement 'create index IDX_NOI_KNOWNITEMS_EV_TIPUS on NOI_KNOWNITEMS (UZLETIEV_ID, TIPUS)';
  end
  if (not exists(select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_NOI_KNOWNITEM_ID')) then
    execute statement 'create sequence GEN_NOI_KNOWNITEM_ID';
end^
set term ; ^
