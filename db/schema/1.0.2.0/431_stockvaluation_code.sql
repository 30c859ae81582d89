/* Stock valuation procedures (the work tables and their design in 430_stockvaluation.sql).

   SP_KERT_FIFO, SP_KERT_LIFO, SP_KERT_HIFO, SP_KERT_LOFO, SP_KERT_HALMATLAG,
   SP_KERT_CSUATLAG, SP_KERT_ELSZAR, SP_KERT_BESZAR (IN_CEG_ID, IN_RAKTAR_ID, IN_DATUM):
   the eight methods of the stock valuation report, methods 1 to 8 of SP_KERT_ERTEKEL.
   Each replaces the connection's rows of KESZLETERTEKELES with the closing stock of
   every product of the warehouse (of every warehouse of the firm when IN_RAKTAR_ID is
   null) as of the day of IN_DATUM, valued by its method:
     1 FIFO       an issue takes the oldest open lot first;
     2 LIFO       an issue takes the newest open lot first;
     3 HIFO       an issue takes the dearest lot first (the older of two at one price);
     4 LOFO       an issue takes the cheapest lot first (the older of two at one price);
     5 HALMATLAG  the closing quantity at the weighted average price of every receipt up
                  to the day (its share of the receipts' value, rounded once);
     6 CSUATLAG   moving average: a receipt re-averages the stock's value, an issue leaves
                  at the current average;
     7 ELSZAR     the closing quantity at the price of the last receipt up to the day;
     8 BESZAR     the closing quantity at the product's purchase price (TERMEKEK.BESZAR).
   Movements: every row of the journal dated on or before the day counts by its sign, in
   the order of day and key: a positive quantity is a receipt at its own price (customer
   returns and transfers in are receipts too), a negative one an issue. A deleted
   document's movement and its reversal (STORNO 1) cancel: when the reversal is dated on
   or before the day both are left out, otherwise the original counts.
   An issue beyond the open lots leaves a shortfall that the next receipts fill first; a
   closing shortfall (negative stock) is valued at the last receipt price (0 without one).
   Values are exact to four decimals: a quantity times a price is taken in its whole and
   fractional parts (FN_KERT_ERTEK), so that large stocks do not overflow the 64-bit
   scale; an average price (a ratio) is rounded once to four decimals (FN_KERT_AR).
   Only products whose closing quantity or value is not zero get a row. A firm, day or
   method that is missing or unknown is refused before anything changes. */

set term ^ ;

create or alter function FN_KERT_ERTEK (IN_MENNYISEG numeric(18,6), IN_AR numeric(18,4))
returns numeric(18,4)
as
declare variable E bigint;
begin
  if (IN_MENNYISEG is null or IN_AR is null) then
    return 0;
  E = trunc(IN_MENNYISEG);
  return cast(E * IN_AR as numeric(18,4)) + cast(round((IN_MENNYISEG - E) * IN_AR, 4) as numeric(18,4));
end^

create or alter function FN_KERT_AR (IN_ERTEK numeric(18,4), IN_MENNYISEG numeric(18,6))
returns numeric(18,4)
as
begin
  if (IN_MENNYISEG is null or IN_MENNYISEG = 0) then
    return null;
  return round(cast(IN_ERTEK as double precision) / cast(IN_MENNYISEG as double precision), 4);
end^

/* The part AQ / AOSSZ of a value, rounded once: the closing stock at the average of the
   receipts keeps their value exactly while nothing was issued. */
create or alter function FN_KERT_RESZ (IN_ERTEK numeric(18,4), IN_MENNYISEG numeric(18,6), IN_OSSZ numeric(18,6))
returns numeric(18,4)
as
begin
  if (IN_OSSZ is null or IN_OSSZ = 0 or IN_ERTEK is null or IN_MENNYISEG is null) then
    return 0;
  if (IN_MENNYISEG = IN_OSSZ) then
    return IN_ERTEK;
  return round(cast(IN_ERTEK as double precision) * (cast(IN_MENNYISEG as double precision)
               / cast(IN_OSSZ as double precision)), 4);
end^

/* One product in one warehouse; the caller checked the arguments. */
create or alter procedure SP_KERT_TERMEK (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_TERMEK_ID integer,
  IN_NAP date, IN_MODSZER smallint, IN_DATUM timestamp)
as
declare variable ID integer;
declare variable M numeric(18,6);
declare variable AR numeric(18,4);
declare variable Q numeric(18,6) = 0;
declare variable V numeric(18,4) = 0;
declare variable HIANY numeric(18,6) = 0;
declare variable UTOLSO numeric(18,4);
declare variable BE_M numeric(18,6) = 0;
declare variable BE_V numeric(18,4) = 0;
declare variable LM numeric(18,6);
declare variable KELL numeric(18,6);
declare variable VESZ numeric(18,6);
declare variable KULCS numeric(18,4);
begin
  for select M.KESZLETMOZGAS_ID, M.MENNYISEG, M.AR from KESZLETMOZGASOK M
      where M.TERMEK_ID = :IN_TERMEK_ID and M.RAKTAR_ID = :IN_RAKTAR_ID and M.CEG_ID = :IN_CEG_ID
        and M.DATUM <= :IN_NAP and M.STORNO = 0
        and not (M.SZALLITOTETEL_ID is not null and exists(
          select 1 from KESZLETMOZGASOK S
          where S.SZALLITOTETEL_ID = M.SZALLITOTETEL_ID and S.STORNO = 1 and S.RAKTAR_ID = M.RAKTAR_ID
            and S.TERMEK_ID = M.TERMEK_ID and S.DATUM <= :IN_NAP))
      order by M.DATUM, M.KESZLETMOZGAS_ID
      into :ID, :M, :AR do
  begin
    if (M > 0) then
    begin
      UTOLSO = AR;
      BE_M = BE_M + M;
      BE_V = BE_V + FN_KERT_ERTEK(M, AR);
      if (IN_MODSZER = 6) then
      begin
        /* A receipt onto a shortfall covers it at its own price. */
        if (Q <= 0) then
          V = FN_KERT_ERTEK(Q + M, AR);
        else
          V = V + FN_KERT_ERTEK(M, AR);
      end
      else if (IN_MODSZER <= 4) then
      begin
        VESZ = minvalue(M, HIANY);
        HIANY = HIANY - VESZ;
        if (M > VESZ) then
        begin
          KULCS = decode(IN_MODSZER, 1, cast(ID as numeric(18,4)), 2, -cast(ID as numeric(18,4)), 3, -AR, AR);
          insert into KESZLETERTEKELES_TETEL (SORSZAM, RAKTAR_ID, TERMEK_ID, KULCS, MENNYISEG, AR)
          values (:ID, :IN_RAKTAR_ID, :IN_TERMEK_ID, :KULCS, :M - :VESZ, :AR);
        end
      end
      Q = Q + M;
    end
    else if (M < 0) then
    begin
      if (IN_MODSZER = 6) then
      begin
        if (Q + M = 0) then
          V = 0;
        else if (Q > 0) then
          V = V - FN_KERT_ERTEK(-M, FN_KERT_AR(V, Q));
        else
          V = V + FN_KERT_ERTEK(M, coalesce(UTOLSO, 0));
      end
      else if (IN_MODSZER <= 4) then
      begin
        KELL = -M;
        for select MENNYISEG from KESZLETERTEKELES_TETEL
            where RAKTAR_ID = :IN_RAKTAR_ID and TERMEK_ID = :IN_TERMEK_ID and MENNYISEG > 0
            order by RAKTAR_ID, TERMEK_ID, KULCS, SORSZAM into :LM as cursor C do
        begin
          VESZ = minvalue(KELL, LM);
          update KESZLETERTEKELES_TETEL set MENNYISEG = MENNYISEG - :VESZ where current of C;
          KELL = KELL - VESZ;
          if (KELL = 0) then
            leave;
        end
        HIANY = HIANY + KELL;
      end
      Q = Q + M;
    end
  end

  if (IN_MODSZER <= 4) then
  begin
    select coalesce(sum(FN_KERT_ERTEK(MENNYISEG, AR)), 0) from KESZLETERTEKELES_TETEL
    where RAKTAR_ID = :IN_RAKTAR_ID and TERMEK_ID = :IN_TERMEK_ID and MENNYISEG > 0 into :V;
    V = V - FN_KERT_ERTEK(HIANY, coalesce(UTOLSO, 0));
  end
  else if (IN_MODSZER = 5) then
    V = FN_KERT_RESZ(BE_V, Q, BE_M);
  else if (IN_MODSZER = 7) then
    V = FN_KERT_ERTEK(Q, coalesce(UTOLSO, 0));
  else if (IN_MODSZER = 8) then
    select FN_KERT_ERTEK(:Q, coalesce(BESZAR, 0)) from TERMEKEK where TERMEK_ID = :IN_TERMEK_ID into :V;

  if (Q <> 0 or V <> 0) then
    insert into KESZLETERTEKELES (CEG_ID, RAKTAR_ID, TERMEK_ID, DATUM, MODSZER, MENNYISEG, ERTEK, EGYSEGAR)
    values (:IN_CEG_ID, :IN_RAKTAR_ID, :IN_TERMEK_ID, :IN_DATUM, :IN_MODSZER, :Q, coalesce(:V, 0), FN_KERT_AR(:V, :Q));
end^

create or alter procedure SP_KERT_ERTEKEL (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp,
  IN_MODSZER smallint)
as
declare variable NAP date;
declare variable RAKTAR integer;
declare variable TERMEK integer;
begin
  if (IN_CEG_ID is null) then
    exception EXP_ORVENA_EXCEPTION 'A készletértékeléshez nincs cég megadva!';
  if (IN_DATUM is null) then
    exception EXP_ORVENA_EXCEPTION 'A készletértékelés dátuma hiányzik!';
  if (IN_MODSZER is null or IN_MODSZER < 1 or IN_MODSZER > 8) then
    exception EXP_ORVENA_EXCEPTION 'Ismeretlen készletértékelési mód!';
  NAP = cast(IN_DATUM as date);
  delete from KESZLETERTEKELES where CONNECTION_ID = current_connection;
  /* Lots of an earlier valuation in the same transaction. */
  delete from KESZLETERTEKELES_TETEL;
  for select distinct RAKTAR_ID, TERMEK_ID from KESZLETMOZGASOK
      where CEG_ID = :IN_CEG_ID and DATUM <= :NAP and (:IN_RAKTAR_ID is null or RAKTAR_ID = :IN_RAKTAR_ID)
      into :RAKTAR, :TERMEK do
    execute procedure SP_KERT_TERMEK(:IN_CEG_ID, :RAKTAR, :TERMEK, :NAP, :IN_MODSZER, :IN_DATUM);
end^

create or alter procedure SP_KERT_FIFO (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 1);
end^

create or alter procedure SP_KERT_LIFO (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 2);
end^

create or alter procedure SP_KERT_HIFO (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 3);
end^

create or alter procedure SP_KERT_LOFO (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 4);
end^

create or alter procedure SP_KERT_HALMATLAG (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 5);
end^

create or alter procedure SP_KERT_CSUATLAG (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 6);
end^

create or alter procedure SP_KERT_ELSZAR (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 7);
end^

create or alter procedure SP_KERT_BESZAR (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp)
as
begin
  execute procedure SP_KERT_ERTEKEL(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM, 8);
end^

set term ; ^
