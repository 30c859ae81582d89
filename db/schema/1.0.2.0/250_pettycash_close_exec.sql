/* Voucher closing as an executable procedure.

   SP_PENZTARBIZONYLATLEZAR changes data, and a procedure that changes data must not be
   selectable: with SUSPEND in its body, the engine's savepoints around the suspended
   row lose or keep the wrong part of its work when one of its statements fails (a lock
   conflict at the cash desk while several workstations close at once). Under 8 and 16
   concurrent closings such a call came back without its row, or with a number while the
   voucher stayed open. It is now called with EXECUTE PROCEDURE only (the program, the
   posting blocks and the invoice's petty-cash voucher) and returns its number through
   the output parameter.

   The procedure also checks its own work: the lock and the closing update must each
   have touched the voucher's row, and the row must read back closed with its number;
   otherwise it raises, so the caller's transaction rolls back whole and nothing is
   reported as closed that was not. The steps are those of 131_pettycash_code.sql:
   1. The voucher row is locked; a missing or closed voucher is refused.
   2. The cash desk row is locked: closings of one desk queue here.
   3. A voucher not recorded afterwards (UTOLAGOS = 0) is numbered from the desk's block
      of its direction, or that block's sibling of the voucher's year.
   4. The voucher gets LEZARVA 1, its number and serial, NYITOEGYENLEG = the desk's
      balance before it, the next SORREND and the desk's open closing period when it has
      none; the desk's ZAROEGYENLEG moves by IRANY * OSSZEG_KEREKITVE. */

set term ^ ;

create or alter procedure SP_PENZTARBIZONYLATLEZAR (IN_PENZTARBIZONYLAT_ID integer)
returns (OUT_BIZONYLATSZAM varchar(30))
as
declare variable PENZTAR integer;
declare variable IRANY smallint;
declare variable UTOLAGOS smallint;
declare variable LEZARVA smallint;
declare variable KELTE date;
declare variable OSSZEG numeric(18,4);
declare variable SORSZAM integer;
declare variable BIZ integer;
declare variable BE_BIZ integer;
declare variable KI_BIZ integer;
declare variable EGYENLEG numeric(18,4);
declare variable ZARAS integer;
declare variable KESZ varchar(30);
begin
  update PENZTARBIZONYLATOK set PENZTARBIZONYLAT_ID = PENZTARBIZONYLAT_ID
  where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID;
  if (row_count <> 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat nem található!';
  select PENZTAR_ID, IRANY, UTOLAGOS, LEZARVA, KELTE, OSSZEG_KEREKITVE, BIZONYLATSZAM, SORSZAM
  from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID
  into :PENZTAR, :IRANY, :UTOLAGOS, :LEZARVA, :KELTE, :OSSZEG, :OUT_BIZONYLATSZAM, :SORSZAM;
  if (PENZTAR is null) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat nem található!';
  if (LEZARVA = 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat már le van zárva!';

  update PENZTARAK set ZAROEGYENLEG = ZAROEGYENLEG where PENZTAR_ID = :PENZTAR;
  select coalesce(ZAROEGYENLEG, 0), BE_BIZONYLATSZAM_ID, KI_BIZONYLATSZAM_ID from PENZTARAK
  where PENZTAR_ID = :PENZTAR into :EGYENLEG, :BE_BIZ, :KI_BIZ;

  if (UTOLAGOS = 0) then
  begin
    BIZ = iif(IRANY = 1, BE_BIZ, KI_BIZ);
    if (BIZ is null) then
      exception EXP_ORVENA_EXCEPTION 'A pénztárnak nincs bizonylattömbje!';
    execute procedure SP_PENZTAR_TOMB(:BIZ, extract(year from :KELTE)) returning_values :BIZ;
    execute procedure SP_GEN_BIZONYLATSZAM2(:BIZ) returning_values :OUT_BIZONYLATSZAM, :SORSZAM;
  end

  ZARAS = null;
  select first 1 PENZTARZARAS_ID from PENZTARZARASOK where PENZTAR_ID = :PENZTAR and ZARAS is null
  order by PENZTARZARAS_ID desc into :ZARAS;
  update PENZTARBIZONYLATOK set LEZARVA = 1, BIZONYLATSZAM = :OUT_BIZONYLATSZAM, SORSZAM = :SORSZAM,
    NYITOEGYENLEG = :EGYENLEG, SORREND = next value for GEN_HPLEZARTSORREND_ID,
    PENZTARZARAS_ID = coalesce(PENZTARZARAS_ID, :ZARAS)
  where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID;
  if (row_count <> 1) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat lezárása nem sikerült: a bizonylat nyitva maradt!';
  update PENZTARAK set ZAROEGYENLEG = :EGYENLEG + :IRANY * :OSSZEG where PENZTAR_ID = :PENZTAR;

  LEZARVA = null;
  KESZ = null;
  select LEZARVA, BIZONYLATSZAM from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :IN_PENZTARBIZONYLAT_ID
  into :LEZARVA, :KESZ;
  if (LEZARVA is distinct from 1 or coalesce(trim(KESZ), '') = '' or KESZ is distinct from OUT_BIZONYLATSZAM) then
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat lezárása nem sikerült: a bizonylat nyitva maradt!';
end^

set term ; ^
