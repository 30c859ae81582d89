/* SP_SZAMLALEZAR: closes one invoice inside the caller's (wait) transaction.
   1. The invoice row is locked; a missing or already closed invoice is refused.
   2. An outgoing invoice that is not recorded afterwards is numbered from its document
      block: the block row is locked first (so every closing of one block waits for the
      previous one to commit or roll back), its sample number is the invoice number and
      its serial moves on by one. Nothing is taken from a generator, so a rollback gives
      the serial back and the numbers stay without gaps. A closed or missing block is
      refused.
   3. The invoice gets its number, serial and block and is marked closed. Stock booking
      joins here once the stock tables exist.
   4. Last, an outgoing invoice of the invoice group gets its row in the send queue
      NAVONLINEINVOICE (one recorded afterwards only when IN_SENDUTOLAGOS = 1).
   Any failure leaves everything to the caller's rollback: open, unnumbered, unqueued. */
set term ^ ;

create or alter procedure SP_SZAMLALEZAR (IN_SZAMLA_ID integer, IN_SENDUTOLAGOS smallint)
returns (OUT_BIZONYLATSZAM varchar(30))
as
declare variable CEG integer;
declare variable IRANY smallint;
declare variable CSOPORT integer;
declare variable UTOLAGOS smallint;
declare variable LEZARVA smallint;
declare variable BIZ integer;
declare variable BLEZARVA smallint;
declare variable SORSZAM integer;
declare variable MINTA varchar(30);
begin
  update SZAMLAK set SZAMLA_ID = SZAMLA_ID where SZAMLA_ID = :IN_SZAMLA_ID;
  select CEG_ID, IRANY, SZAMLACSOPORT_ID, UTOLAGOSROGZITES, LEZARVA, BIZONYLATSZAM_ID, SZAMLASZAM
  from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :CEG, :IRANY, :CSOPORT, :UTOLAGOS, :LEZARVA, :BIZ, :OUT_BIZONYLATSZAM;
  if (CEG is null) then
    exception EXP_ORVENA_EXCEPTION 'A számla nem található!';
  if (LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'A számla már le van zárva!';

  SORSZAM = null;
  if (IRANY = -1 and UTOLAGOS = 0) then
  begin
    if (BIZ is null) then
      exception EXP_ORVENA_EXCEPTION 'A számlához nincs nyitott bizonylattömb!';
    update BIZONYLATSZAMOK set SORSZAM = SORSZAM where BIZONYLATSZAM_ID = :BIZ;
    select LEZARVA, coalesce(SORSZAM, KEZDOSORSZAM), MINTA from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = :BIZ
    into :BLEZARVA, :SORSZAM, :MINTA;
    if (BLEZARVA is distinct from 0) then
      exception EXP_ORVENA_EXCEPTION 'A számla bizonylattömbje le van zárva!';
    update BIZONYLATSZAMOK set SORSZAM = :SORSZAM + 1, UTOLSOHASZNALAT = current_timestamp,
      HASZNALATBAVETEL = coalesce(HASZNALATBAVETEL, current_timestamp)
    where BIZONYLATSZAM_ID = :BIZ;
    OUT_BIZONYLATSZAM = MINTA;
  end

  update SZAMLAK set SZAMLASZAM = :OUT_BIZONYLATSZAM, SORSZAM = coalesce(:SORSZAM, SORSZAM), LEZARVA = 1
  where SZAMLA_ID = :IN_SZAMLA_ID;

  if (IRANY = -1 and CSOPORT = 1 and (UTOLAGOS = 0 or IN_SENDUTOLAGOS = 1)) then
    insert into NAVONLINEINVOICE (NAVONLINEINVOICE_ID, CEG_ID, SZAMLA_ID, WARNINGEXISTS)
    values (next value for GEN_NAVONLINEINVOICE_ID, :CEG, :IN_SZAMLA_ID, 0);
end^

set term ; ^
