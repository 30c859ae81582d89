/* The versions of a person: SP_SZEMELY_ADD_PERIOD starts a new period on a day, copying
   the data of the version in force the day before (the latest one starting before it,
   else the initial one); a period that starts on that day already is left as it is.
   The initial period cannot be deleted while the person exists. */
set term ^ ;

create or alter procedure SP_SZEMELY_ADD_PERIOD (IN_SZEMELY_ID integer, IN_ERV_TOL date)
as
declare variable SRC integer;
begin
  if (IN_ERV_TOL is null) then
    exception EXP_ORVENA_EXCEPTION 'Az időszak első napja nincs megadva!';
  if (exists (select 1 from SZEMELYEK_VER where SZEMELY_ID = :IN_SZEMELY_ID and ERV_TOL = :IN_ERV_TOL)) then
    exit;
  select first 1 SZEMELYVER_ID from SZEMELYEK_VER
    where SZEMELY_ID = :IN_SZEMELY_ID and (ERV_TOL is null or ERV_TOL < :IN_ERV_TOL)
    order by ERV_TOL desc nulls last
    into :SRC;
  if (SRC is null) then
    exception EXP_ORVENA_EXCEPTION 'A személynek nincs kezdő időszaka!';
  insert into SZEMELYEK_VER (SZEMELYVER_ID, SZEMELY_ID, ERV_TOL, TITULUS_ID, CSALADINEV, UTONEV1, UTONEV2,
      SZUL_CSALADINEV, SZUL_UTONEV1, SZUL_UTONEV2, TULTARSAK_ADOSZ, OSTERMELOIGAZOLVANY, CSALADIGAZDNYILVSZAM,
      ALLAMPOLGARSAG_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM, EPULET, LEPCSOHAZ, EMELET, AJTO,
      L_ORSZAG_ID, L_IRSZAM, L_HELYSEG, L_UTCA, L_KOZTERJELLEG_ID, L_HAZSZAM, L_EPULET, L_LEPCSOHAZ, L_EMELET, L_AJTO)
    select next value for GEN_SZEMELYVER_ID, SZEMELY_ID, :IN_ERV_TOL, TITULUS_ID, CSALADINEV, UTONEV1, UTONEV2,
      SZUL_CSALADINEV, SZUL_UTONEV1, SZUL_UTONEV2, TULTARSAK_ADOSZ, OSTERMELOIGAZOLVANY, CSALADIGAZDNYILVSZAM,
      ALLAMPOLGARSAG_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM, EPULET, LEPCSOHAZ, EMELET, AJTO,
      L_ORSZAG_ID, L_IRSZAM, L_HELYSEG, L_UTCA, L_KOZTERJELLEG_ID, L_HAZSZAM, L_EPULET, L_LEPCSOHAZ, L_EMELET, L_AJTO
    from SZEMELYEK_VER where SZEMELYVER_ID = :SRC;
end^

/* A unique index lets several nulls through: the initial period is guarded here. */
create or alter trigger SZEMELYEK_VER_BIU for SZEMELYEK_VER
active before insert or update position 0
as
begin
  if (new.ERV_TOL is null and exists (select 1 from SZEMELYEK_VER
        where SZEMELY_ID = new.SZEMELY_ID and ERV_TOL is null and SZEMELYVER_ID <> new.SZEMELYVER_ID)) then
    exception EXP_ORVENA_EXCEPTION 'A személynek már van kezdő időszaka!';
end^

create or alter trigger SZEMELYEK_VER_BD for SZEMELYEK_VER
active before delete position 0
as
begin
  if (old.ERV_TOL is null and exists (select 1 from SZEMELYEK where SZEMELY_ID = old.SZEMELY_ID)
      and rdb$get_context('USER_TRANSACTION', 'SZEMELY_DELETE') is null) then
    exception EXP_ORVENA_EXCEPTION 'A kezdő időszak nem törölhető!';
end^

/* Deleting a person takes its versions with it (the cascade), the initial one included. */
create or alter trigger SZEMELYEK_BD for SZEMELYEK
active before delete position 0
as
declare variable EXISTED integer;
begin
  EXISTED = rdb$set_context('USER_TRANSACTION', 'SZEMELY_DELETE', 1);
end^

set term ; ^
