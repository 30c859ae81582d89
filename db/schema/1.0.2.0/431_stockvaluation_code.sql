/* Stock valuation procedures (the work tables and their design in 430_stockvaluation.sql).

   SP_KERT_FIFO, SP_KERT_LIFO, SP_KERT_HIFO, SP_KERT_LOFO, SP_KERT_HALMATLAG,
   SP_KERT_CSUATLAG, SP_KERT_ELSZAR, SP_KERT_BESZAR (IN_CEG_ID, IN_RAKTAR_ID, IN_DATUM):
   the eight methods of the stock valuation report, methods 1 to 8 of SP_KERT_ERTEKEL.
   Each replaces the connection's rows of KESZLETERTEKELES with the closing stock of
   every product of the warehouse (of every warehouse of the firm when IN_RAKTAR_ID is
   null) as of the day of IN_DATUM, valued by its method:
     1 FIFO       an issue takes the oldest open lot first (by its day, then as written);
     2 LIFO       an issue takes the newest open lot first (likewise);
     3 HIFO       an issue takes the dearest lot first (the older of two at one price);
     4 LOFO       an issue takes the cheapest lot first (the older of two at one price);
     5 HALMATLAG  the closing quantity at the weighted average price of every receipt up
                  to the day (its share of the receipts' value, rounded once);
     6 CSUATLAG   moving average: a receipt re-averages the stock's value, an issue leaves
                  at the current average;
     7 ELSZAR     the closing quantity at the price of the last purchase up to the day;
     8 BESZAR     the closing quantity at the product's purchase price (TERMEKEK.BESZAR).
   Movements: every row of the journal dated on or before the day counts by its sign, in
   the order of day and key, through every warehouse of the product at once: a positive
   quantity is a receipt, a negative one an issue. Goods are valued at cost wherever they
   move: a transfer carries the lots (or the average) its issuing side took, a customer
   return comes back at the cost its issue left with (a sales invoice's storno as the lots
   or average its original line took), a supplier return leaves from its
   receipt's lot (a purchase invoice's storno from the lot of the line it cancels), a count
   surplus comes in at the warehouse's cost (at its settlement price only where the product
   never moved); the price on such a document is not its cost (SP_KERT_TERMEK). Method 7
   takes the last purchase of the product in the firm, whatever the warehouse: transfers,
   returns, other receipts and counts are not purchases, and a storno of the last purchase
   brings back the one before. A deleted document's movement and its reversal (STORNO 1)
   cancel: when the reversal is dated on or before the day both are left out, otherwise
   the original counts.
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

/* A receipt of IN_M at IN_AR into a warehouse's lots (methods 1 to 4): a shortfall is filled
   first, the rest is the lot IN_SORSZAM with the order key IN_KULCS (a lot that is there
   already, brought back by a transfer, grows). Returns the shortfall left. */
create or alter procedure SP_KERT_LOT_BE (IN_RAKTAR_ID integer, IN_TERMEK_ID integer, IN_SORSZAM integer,
  IN_KULCS numeric(18,4), IN_M numeric(18,6), IN_AR numeric(18,4), IN_HIANY numeric(18,6))
returns (OUT_HIANY numeric(18,6))
as
declare variable VESZ numeric(18,6);
begin
  VESZ = minvalue(IN_M, IN_HIANY);
  OUT_HIANY = IN_HIANY - VESZ;
  if (IN_M > VESZ) then
  begin
    update KESZLETERTEKELES_TETEL set MENNYISEG = MENNYISEG + (:IN_M - :VESZ)
    where SORSZAM = :IN_SORSZAM and RAKTAR_ID = :IN_RAKTAR_ID;
    if (row_count = 0) then
      insert into KESZLETERTEKELES_TETEL (SORSZAM, RAKTAR_ID, TERMEK_ID, KULCS, MENNYISEG, AR)
      values (:IN_SORSZAM, :IN_RAKTAR_ID, :IN_TERMEK_ID, :IN_KULCS, :IN_M - :VESZ, :IN_AR);
  end
  suspend;
end^

/* One product in every warehouse of the firm, in the order of day and key; rows of
   KESZLETERTEKELES for the warehouse IN_RAKTAR_ID (every one when null). The caller checked
   the arguments. What a movement is worth:
   - a purchase (a receipt document, an incoming invoice, a movement whose line is not in
     this database) and any other receipt come in at their own price; only purchases set
     the last purchase price of method 7;
   - the receiving side of a transfer brings the pieces its issuing side took (the lots
     with their price and order, or the average it left with);
   - a customer return (and an outgoing invoice's line that brings goods back) comes in at
     the cost its source issue left with, else at the warehouse's cost at that moment; an
     outgoing invoice's storno (or correction) line brings back the pieces the line it
     cancels took, as a transfer does (the same lots, or the average they left with);
   - a count surplus comes in at the warehouse's cost at that moment, at its settlement
     price only when the product never moved there;
   - a supplier return leaves from the lot of the receipt it names first (at that lot's
     price under the average methods), a purchase invoice's storno line from the lot of
     the line it cancels; every other issue by the method. */
create or alter procedure SP_KERT_TERMEK (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_TERMEK_ID integer,
  IN_NAP date, IN_MODSZER smallint, IN_DATUM timestamp)
as
declare variable ID integer;
declare variable R integer;
declare variable M numeric(18,6);
declare variable AR numeric(18,4);
declare variable SZT integer;
declare variable SZAMLATETEL integer;
declare variable LELTARTETEL integer;
declare variable TIPUS integer;
declare variable PSZ integer;
declare variable SZIRANY smallint;
declare variable ELL integer;
declare variable VOLT smallint;
declare variable Q numeric(18,6);
declare variable V numeric(18,4);
declare variable HIANY numeric(18,6);
declare variable BE_M numeric(18,6);
declare variable BE_V numeric(18,4);
declare variable UTOLSO numeric(18,4);
declare variable BESZ numeric(18,4);
declare variable BESZ_ID integer;
declare variable BESZ_ELOZO numeric(18,4);
declare variable FORRAS integer;
declare variable LOT integer;
declare variable P numeric(18,4);
declare variable ERTEK numeric(18,4);
declare variable KULCS numeric(18,4);
declare variable LM numeric(18,6);
declare variable LAR numeric(18,4);
declare variable LS integer;
declare variable LK numeric(18,4);
declare variable KELL numeric(18,6);
declare variable VESZ numeric(18,6);
declare variable HOZ smallint;
declare variable CUR_R integer;
declare variable DARAB smallint;
declare variable N integer;
declare variable KMIN numeric(18,4);
declare variable KMIN0 numeric(18,4) = -922337203685477.5807;
begin
  /* A lot's age is its place in the day order of the movements (N), not its key: a
     receipt written late for an earlier day is older than one written before it. */
  N = 0;
  /* The state of the warehouse of the last movement is kept in the variables and written
     to KESZLETERTEKELES_RAKTAR only when the next movement is of another warehouse. */
  for select M.KESZLETMOZGAS_ID, M.RAKTAR_ID, M.MENNYISEG, M.AR, M.SZALLITOTETEL_ID, M.SZAMLATETEL_ID,
        M.LELTARTETEL_ID, S.BIZONYLATTIPUS_ID, T.PSZALLITOTETEL_ID, SZ.IRANY, ST.ELLENTETEL_ID
      from KESZLETMOZGASOK M
        left join SZALLITOTETELEK T on T.SZALLITOTETEL_ID = M.SZALLITOTETEL_ID
        left join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID
        left join SZAMLATETELEK ST on ST.SZAMLATETEL_ID = M.SZAMLATETEL_ID
        left join SZAMLAK SZ on SZ.SZAMLA_ID = ST.SZAMLA_ID
      /* Read by the product's index alone: the firm's date index would be read whole for
         every product. */
      where M.TERMEK_ID = :IN_TERMEK_ID and M.CEG_ID + 0 = :IN_CEG_ID
        and M.DATUM + 0 <= :IN_NAP and M.STORNO = 0 and M.MENNYISEG <> 0
        /* The reversal is found by its line's index alone: joined with the product's
           index it would read every movement of the product for each movement. */
        and not (M.SZALLITOTETEL_ID is not null and exists(
          select 1 from KESZLETMOZGASOK X
          where X.SZALLITOTETEL_ID = M.SZALLITOTETEL_ID and X.STORNO = 1 and X.RAKTAR_ID + 0 = M.RAKTAR_ID
            and X.TERMEK_ID + 0 = M.TERMEK_ID and sign(X.MENNYISEG) = -sign(M.MENNYISEG) and X.DATUM <= :IN_NAP))
      order by M.DATUM, M.KESZLETMOZGAS_ID
      into :ID, :R, :M, :AR, :SZT, :SZAMLATETEL, :LELTARTETEL, :TIPUS, :PSZ, :SZIRANY, :ELL do
  begin
    N = N + 1;
    if (CUR_R is distinct from R) then
    begin
      if (CUR_R is not null) then
        update or insert into KESZLETERTEKELES_RAKTAR (RAKTAR_ID, TERMEK_ID, MENNYISEG, ERTEK, HIANY, BE_M, BE_V, UTOLSO)
        values (:CUR_R, :IN_TERMEK_ID, :Q, :V, :HIANY, :BE_M, :BE_V, :UTOLSO)
        matching (RAKTAR_ID, TERMEK_ID);
      VOLT = 1;
      Q = null;
      select MENNYISEG, ERTEK, HIANY, BE_M, BE_V, UTOLSO from KESZLETERTEKELES_RAKTAR
      where RAKTAR_ID = :R and TERMEK_ID = :IN_TERMEK_ID into :Q, :V, :HIANY, :BE_M, :BE_V, :UTOLSO;
      if (Q is null) then
      begin
        VOLT = 0;
        Q = 0; V = 0; HIANY = 0; BE_M = 0; BE_V = 0; UTOLSO = null;
      end
      CUR_R = R;
      /* Every lot of the warehouse below the order key KMIN is used up (null: not known),
         so an issue starts there instead of walking the used-up lots again. */
      KMIN = null;
    end

    if (M > 0) then
    begin
      /* Where the cost comes from: HOZ 1 the pieces of an issue (FORRAS), 2 the warehouse's
         cost now, else the movement's own price. */
      HOZ = 0;
      FORRAS = null;
      if (TIPUS = 11) then
      begin
        select first 1 KESZLETMOZGAS_ID from KESZLETMOZGASOK
        where SZALLITOTETEL_ID = :SZT and MENNYISEG < 0 and STORNO = 0 and KESZLETMOZGAS_ID < :ID
        order by KESZLETMOZGAS_ID desc into :FORRAS;
        if (FORRAS is not null) then HOZ = 1;
      end
      else if (TIPUS = 16 or SZIRANY = -1) then
      begin
        /* A return comes in at its source issue's average; an outgoing invoice's storno (or
           correction) line brings back the pieces the line it cancels took. */
        if (PSZ is not null) then
          select first 1 KESZLETMOZGAS_ID from KESZLETMOZGASOK
          where SZALLITOTETEL_ID = :PSZ and MENNYISEG < 0 and STORNO = 0 and KESZLETMOZGAS_ID < :ID
          order by KESZLETMOZGAS_ID into :FORRAS;
        else if (ELL is not null) then
          select first 1 KESZLETMOZGAS_ID from KESZLETMOZGASOK
          where SZAMLATETEL_ID = :ELL and MENNYISEG < 0 and STORNO = 0 and KESZLETMOZGAS_ID < :ID
          order by KESZLETMOZGAS_ID into :FORRAS;
        HOZ = iif(FORRAS is not null and exists(select 1 from KESZLETERTEKELES_KIADAS where KESZLETMOZGAS_ID = :FORRAS),
                  iif(ELL is not null, 1, 3), 2);
      end
      else if (LELTARTETEL is not null and VOLT = 1) then
        HOZ = 2;
      else if (TIPUS = 7 or SZIRANY = 1 or (TIPUS is null and SZIRANY is null and LELTARTETEL is null)) then
      begin
        BESZ_ELOZO = BESZ;
        BESZ = AR;
        BESZ_ID = ID;
      end

      P = AR;
      if (HOZ = 2) then
      begin
        /* The warehouse's cost now. */
        P = null;
        if (IN_MODSZER <= 4 and Q > 0) then
          select FN_KERT_AR(sum(FN_KERT_ERTEK(MENNYISEG, AR)), sum(MENNYISEG)) from KESZLETERTEKELES_TETEL
          where RAKTAR_ID = :R and TERMEK_ID = :IN_TERMEK_ID and MENNYISEG > 0 into :P;
        else if (IN_MODSZER = 5) then
          P = FN_KERT_AR(BE_V, BE_M);
        else if (IN_MODSZER = 6 and Q > 0) then
          P = FN_KERT_AR(V, Q);
        P = coalesce(P, UTOLSO, AR);
      end
      else if (HOZ = 3) then
      begin
        select FN_KERT_AR(sum(FN_KERT_ERTEK(MENNYISEG, AR)), sum(MENNYISEG)) from KESZLETERTEKELES_KIADAS
        where KESZLETMOZGAS_ID = :FORRAS into :P;
        P = coalesce(P, AR);
      end

      if (HOZ = 1) then
      begin
        /* The transferred pieces, each with its own price (and lot under a lot method). A
           storno's first piece is what its original issued beyond the stock: it cancels the
           shortfall that issue left, so that the lots come back whole. */
        ERTEK = 0;
        KELL = M;
        for select SORSZAM, KULCS, MENNYISEG, AR from KESZLETERTEKELES_KIADAS
            where KESZLETMOZGAS_ID = :FORRAS
            order by iif(:ELL is not null and SORSZAM = :FORRAS, 0, 1), SORSZAM into :LS, :LK, :LM, :LAR do
        begin
          VESZ = minvalue(LM, KELL);
          KELL = KELL - VESZ;
          ERTEK = ERTEK + FN_KERT_ERTEK(VESZ, LAR);
          UTOLSO = LAR;
          if (IN_MODSZER <= 4 and VESZ > 0) then
          begin
            select OUT_HIANY from SP_KERT_LOT_BE(:R, :IN_TERMEK_ID, :LS, :LK, :VESZ, :LAR, :HIANY) into :HIANY;
            KMIN = iif(KMIN is null, null, minvalue(KMIN, LK));
          end
        end
        if (KELL > 0) then
        begin
          /* More came in than left (the issuing side's stock was short): at the last price. */
          P = coalesce(UTOLSO, AR);
          ERTEK = ERTEK + FN_KERT_ERTEK(KELL, P);
          if (IN_MODSZER <= 4) then
          begin
            LK = decode(IN_MODSZER, 1, N, 2, -N, 3, -P, P);
            select OUT_HIANY from SP_KERT_LOT_BE(:R, :IN_TERMEK_ID, :ID, :LK, :KELL, :P, :HIANY) into :HIANY;
            KMIN = iif(KMIN is null, null, minvalue(KMIN, LK));
          end
        end
      end
      else
      begin
        ERTEK = FN_KERT_ERTEK(M, P);
        UTOLSO = P;
        if (IN_MODSZER <= 4) then
        begin
          KULCS = decode(IN_MODSZER, 1, N, 2, -N, 3, -P, P);
          select OUT_HIANY from SP_KERT_LOT_BE(:R, :IN_TERMEK_ID, :ID, :KULCS, :M, :P, :HIANY) into :HIANY;
          KMIN = iif(KMIN is null, null, minvalue(KMIN, KULCS));
        end
      end
      BE_M = BE_M + M;
      BE_V = BE_V + ERTEK;
      /* A receipt onto a shortfall covers it at its own price. */
      if (Q <= 0) then
        V = FN_KERT_ERTEK(Q + M, FN_KERT_AR(ERTEK, M));
      else
        V = V + ERTEK;
      Q = Q + M;
    end
    else
    begin
      /* The lot a supplier return names: the receipt of its source line in this warehouse;
         a purchase invoice's storno line takes back the lot of the line it cancels, and
         with the last purchase it cancels the last purchase price goes back to the one
         before. */
      LOT = null;
      if (TIPUS = 22 and PSZ is not null) then
        select first 1 KESZLETMOZGAS_ID, AR from KESZLETMOZGASOK
        where SZALLITOTETEL_ID = :PSZ and RAKTAR_ID = :R and MENNYISEG > 0 and STORNO = 0 and KESZLETMOZGAS_ID < :ID
        order by KESZLETMOZGAS_ID into :LOT, :LAR;
      else if (SZIRANY = 1 and ELL is not null) then
      begin
        select first 1 KESZLETMOZGAS_ID, AR from KESZLETMOZGASOK
        where SZAMLATETEL_ID = :ELL and RAKTAR_ID = :R and MENNYISEG > 0 and STORNO = 0 and KESZLETMOZGAS_ID < :ID
        order by KESZLETMOZGAS_ID into :LOT, :LAR;
        if (LOT is not null and LOT = BESZ_ID) then
        begin
          BESZ = BESZ_ELOZO;
          BESZ_ID = null;
        end
      end
      KELL = -M;
      /* An issue's pieces are kept only where a later movement takes them up: the receiving
         side of a transfer, a customer return made from the issue, an outgoing invoice
         line's storno or correction. */
      DARAB = iif(TIPUS = 11 or (TIPUS is not null and exists(select 1 from SZALLITOTETELEK RT
        join SZALLITOLEVELEK RS on RS.SZALLITOLEVEL_ID = RT.SZALLITOLEVEL_ID
        where RT.PSZALLITOTETEL_ID = :SZT and RS.BIZONYLATTIPUS_ID = 16))
        or (SZIRANY = -1 and exists(select 1 from SZAMLATETELEK RT where RT.ELLENTETEL_ID = :SZAMLATETEL)), 1, 0);
      if (IN_MODSZER <= 4) then
      begin
        if (LOT is not null) then
          for select SORSZAM, KULCS, MENNYISEG, AR from KESZLETERTEKELES_TETEL
              where SORSZAM = :LOT and RAKTAR_ID = :R and MENNYISEG > 0 into :LS, :LK, :LM, :LAR as cursor L do
          begin
            VESZ = minvalue(KELL, LM);
            update KESZLETERTEKELES_TETEL set MENNYISEG = MENNYISEG - :VESZ where current of L;
            if (DARAB = 1) then
              insert into KESZLETERTEKELES_KIADAS (KESZLETMOZGAS_ID, SORSZAM, KULCS, MENNYISEG, AR)
            values (:ID, :LS, :LK, :VESZ, :LAR);
            KELL = KELL - VESZ;
          end
        if (KELL > 0) then
        begin
          LK = null;
          for select SORSZAM, KULCS, MENNYISEG, AR from KESZLETERTEKELES_TETEL
              where RAKTAR_ID = :R and TERMEK_ID = :IN_TERMEK_ID and KULCS >= coalesce(:KMIN, :KMIN0) and MENNYISEG > 0
              order by RAKTAR_ID, TERMEK_ID, KULCS, SORSZAM into :LS, :LK, :LM, :LAR as cursor C do
          begin
            VESZ = minvalue(KELL, LM);
            update KESZLETERTEKELES_TETEL set MENNYISEG = MENNYISEG - :VESZ where current of C;
            if (DARAB = 1) then
              insert into KESZLETERTEKELES_KIADAS (KESZLETMOZGAS_ID, SORSZAM, KULCS, MENNYISEG, AR)
            values (:ID, :LS, :LK, :VESZ, :LAR);
            KELL = KELL - VESZ;
            if (KELL = 0) then
              leave;
          end
          /* The lots before the last one taken from are used up now. */
          if (LK is not null) then
            KMIN = LK;
        end
        if (KELL > 0) then
        begin
          HIANY = HIANY + KELL;
          P = coalesce(UTOLSO, 0);
          if (DARAB = 1) then
            insert into KESZLETERTEKELES_KIADAS (KESZLETMOZGAS_ID, SORSZAM, KULCS, MENNYISEG, AR)
          values (:ID, :ID, decode(:IN_MODSZER, 1, :N, 2, -:N, 3, -:P, :P),
                  :KELL, :P);
        end
      end
      else if (IN_MODSZER in (5, 6)) then
      begin
        if (LOT is not null) then
          ERTEK = FN_KERT_ERTEK(KELL, LAR);
        else if (IN_MODSZER = 5) then
          ERTEK = FN_KERT_ERTEK(KELL, coalesce(FN_KERT_AR(BE_V, BE_M), UTOLSO, 0));
        else if (Q + M = 0) then
          ERTEK = V;
        else if (Q > 0) then
          ERTEK = FN_KERT_ERTEK(KELL, FN_KERT_AR(V, Q));
        else
          ERTEK = FN_KERT_ERTEK(KELL, coalesce(UTOLSO, 0));
        V = V - ERTEK;
        /* A supplier return takes back part of the receipts. */
        if (LOT is not null) then
        begin
          BE_M = BE_M - KELL;
          BE_V = BE_V - ERTEK;
        end
        if (DARAB = 1) then
          insert into KESZLETERTEKELES_KIADAS (KESZLETMOZGAS_ID, SORSZAM, KULCS, MENNYISEG, AR)
          values (:ID, :ID, null, :KELL, coalesce(FN_KERT_AR(:ERTEK, :KELL), 0));
      end
      Q = Q + M;
    end
    VOLT = 1;
  end
  if (CUR_R is not null) then
    update or insert into KESZLETERTEKELES_RAKTAR (RAKTAR_ID, TERMEK_ID, MENNYISEG, ERTEK, HIANY, BE_M, BE_V, UTOLSO)
    values (:CUR_R, :IN_TERMEK_ID, :Q, :V, :HIANY, :BE_M, :BE_V, :UTOLSO)
    matching (RAKTAR_ID, TERMEK_ID);

  for select RAKTAR_ID, MENNYISEG, ERTEK, HIANY, BE_M, BE_V, UTOLSO from KESZLETERTEKELES_RAKTAR
      where TERMEK_ID = :IN_TERMEK_ID and (:IN_RAKTAR_ID is null or RAKTAR_ID = :IN_RAKTAR_ID)
      into :R, :Q, :V, :HIANY, :BE_M, :BE_V, :UTOLSO do
  begin
    if (IN_MODSZER <= 4) then
    begin
      select coalesce(sum(FN_KERT_ERTEK(MENNYISEG, AR)), 0) from KESZLETERTEKELES_TETEL
      where RAKTAR_ID = :R and TERMEK_ID = :IN_TERMEK_ID and MENNYISEG > 0 into :V;
      V = V - FN_KERT_ERTEK(HIANY, coalesce(UTOLSO, 0));
    end
    else if (IN_MODSZER = 5) then
      V = iif(BE_M = 0, 0, FN_KERT_RESZ(BE_V, Q, BE_M));
    else if (IN_MODSZER = 7) then
      V = FN_KERT_ERTEK(Q, coalesce(BESZ, 0));
    else if (IN_MODSZER = 8) then
      select FN_KERT_ERTEK(:Q, coalesce(BESZAR, 0)) from TERMEKEK where TERMEK_ID = :IN_TERMEK_ID into :V;
    if (Q <> 0 or V <> 0) then
      insert into KESZLETERTEKELES (CEG_ID, RAKTAR_ID, TERMEK_ID, DATUM, MODSZER, MENNYISEG, ERTEK, EGYSEGAR)
      values (:IN_CEG_ID, :R, :IN_TERMEK_ID, :IN_DATUM, :IN_MODSZER, :Q, coalesce(:V, 0), FN_KERT_AR(:V, :Q));
  end
end^

create or alter procedure SP_KERT_ERTEKEL (IN_CEG_ID integer, IN_RAKTAR_ID integer, IN_DATUM timestamp,
  IN_MODSZER smallint)
as
declare variable NAP date;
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
  /* Work rows of an earlier valuation in the same transaction. */
  delete from KESZLETERTEKELES_TETEL;
  delete from KESZLETERTEKELES_RAKTAR;
  delete from KESZLETERTEKELES_KIADAS;
  /* A product moved in the warehouse is valued through all its warehouses: transfers bring
     their cost from the others. */
  for select distinct TERMEK_ID from KESZLETMOZGASOK
      where CEG_ID = :IN_CEG_ID and DATUM <= :NAP and (:IN_RAKTAR_ID is null or RAKTAR_ID = :IN_RAKTAR_ID)
      into :TERMEK do
    execute procedure SP_KERT_TERMEK(:IN_CEG_ID, :IN_RAKTAR_ID, :TERMEK, :NAP, :IN_MODSZER, :IN_DATUM);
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
