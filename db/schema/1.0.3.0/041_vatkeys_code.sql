set term ^;

/* 1 while the VAT keys are numbered as the first seed numbered them: 27 % of the home
   country under 9 and no key 11. After the renumbering 9 is the closed 25 % key, so the
   steps that ask this change nothing a second time. */
create or alter procedure SP_AFAKULCS_REGI_SZAMOZAS
returns (REGI smallint)
as
begin
  REGI = 0;
  if (exists(select 1 from AFAKULCSOK where AFAKULCS_ID = 9 and ORSZAG_ID = 14 and KULCS = 27)
      and not exists(select 1 from AFAKULCSOK where AFAKULCS_ID = 11)) then
    REGI = 1;
  suspend;
end^

/* Every stored column of a table that holds a VAT key: the columns named AFAKULCS_ID or
   ending in _AFAKULCS_ID, and every column of a foreign key to AFAKULCSOK, read from the
   catalogue so that a table added later is renumbered too. */
create or alter procedure SP_AFAKULCS_HIVATKOZASOK
returns (RELATION_NAME varchar(63), FIELD_NAME varchar(63))
as
begin
  for select distinct trim(F.RDB$RELATION_NAME), trim(F.RDB$FIELD_NAME)
      from RDB$RELATION_FIELDS F
      join RDB$RELATIONS R on R.RDB$RELATION_NAME = F.RDB$RELATION_NAME
      join RDB$FIELDS D on D.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE
      where R.RDB$VIEW_BLR is null and coalesce(R.RDB$SYSTEM_FLAG, 0) = 0
        and coalesce(R.RDB$RELATION_TYPE, 0) = 0 and D.RDB$COMPUTED_BLR is null
        and F.RDB$RELATION_NAME <> 'AFAKULCSOK'
        and (trim(F.RDB$FIELD_NAME) = 'AFAKULCS_ID' or trim(F.RDB$FIELD_NAME) like '%\_AFAKULCS\_ID' escape '\'
             or exists(select 1 from RDB$RELATION_CONSTRAINTS RC
                       join RDB$REF_CONSTRAINTS REF on REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME
                       join RDB$RELATION_CONSTRAINTS PK on PK.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ
                       join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
                       where RC.RDB$RELATION_NAME = F.RDB$RELATION_NAME and PK.RDB$RELATION_NAME = 'AFAKULCSOK'
                         and S.RDB$FIELD_NAME = F.RDB$FIELD_NAME))
      into :RELATION_NAME, :FIELD_NAME do
    suspend;
end^

set term ;^
