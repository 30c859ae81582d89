/* The references between invoices that the online-invoice mapping and the send queue
   need. Both procedures are selectable.

   SP_GETORIGSZAMLA(IN_SZAMLA_ID): for a storno (SZAMLAJELLEG_ID 2) or a correction (3)
   one row with the invoice it refers to: on a version-2 invoice (SZAMLAVERSION 2 or
   not given) the invoice its ELLENSZAMLA_ID names, on a version-1 invoice the invoice
   whose ELLENSZAMLA_ID is this one (the lowest key when there are several). Any other
   invoice, or one without that reference, gives no row.

   SP_SZAMLAMODOSITOK(IN_SZAMLA_ID, IN_LEVEL): one row per storno or correction whose
   original (by the rule above) is the given invoice, in key order. IN_LEVEL is kept for
   the callers, which pass 0; it does not change the answer. */
set term ^ ;

create or alter procedure SP_GETORIGSZAMLA (IN_SZAMLA_ID integer)
returns (OUT_SZAMLA_ID integer)
as
declare variable JELLEG integer;
declare variable VERZIO smallint;
declare variable ELLEN integer;
begin
  select SZAMLAJELLEG_ID, coalesce(SZAMLAVERSION, 2), ELLENSZAMLA_ID from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :JELLEG, :VERZIO, :ELLEN;
  if (JELLEG is null or JELLEG not in (2, 3)) then
    exit;
  OUT_SZAMLA_ID = null;
  if (VERZIO = 2) then
    OUT_SZAMLA_ID = ELLEN;
  else
    select min(SZAMLA_ID) from SZAMLAK where ELLENSZAMLA_ID = :IN_SZAMLA_ID into :OUT_SZAMLA_ID;
  if (OUT_SZAMLA_ID is not null) then
    suspend;
end^

create or alter procedure SP_SZAMLAMODOSITOK (IN_SZAMLA_ID integer, IN_LEVEL integer)
returns (OUT_SZAMLA_ID integer)
as
declare variable ELLEN integer;
begin
  select ELLENSZAMLA_ID from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID into :ELLEN;
  for select S.SZAMLA_ID from SZAMLAK S
      where S.SZAMLAJELLEG_ID in (2, 3)
        and ((coalesce(S.SZAMLAVERSION, 2) = 2 and S.ELLENSZAMLA_ID = :IN_SZAMLA_ID)
             or (coalesce(S.SZAMLAVERSION, 2) = 1 and S.SZAMLA_ID = :ELLEN))
      order by S.SZAMLA_ID
      into :OUT_SZAMLA_ID do
    suspend;
end^

set term ; ^
