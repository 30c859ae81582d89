/* Special prices: the procedures the special-price lists and the price lookup call.

   SP_TORZSTIZEDES (IN_CEG_ID, IN_PENZNEM_ID) -> TIZEDES: the master-data decimals of a
   currency for a firm (the firm's own setting, else the currency's, else 0).

   SP_EGYEDIARTETELEKFOGYAR_VALID (IN_EGYEDIAR_ID, IN_TIZEDES1, IN_TIZEDES2) -> ELTERO:
   1 when an item of the list holds a price other than the one computed from its
   product's current price and its percentage (round(price * (100 - percent) / 100) at
   the decimals given, for both prices; a second price is compared only when the product
   has one and the list's firm has a second currency), else 0.

   SP_QRY_GETTERMEKARAK (CURRENT_CEG_ID, PARTNER_ID, TERMEK_ID, DATUM, DARAB, BASEPRICE)
   -> OUT_EGYEDIARCSOPORT_ID, OUT_FOGYAR, OUT_FOGYAR_2, OUT_KEZDETE, OUT_VEGE: the candidate
   prices of a product for a partner, a day and a quantity; the caller orders them and
   takes the first row (lowest price, or highest kind, see below).

   Candidates (one row each):
   | BASEPRICE | kind | list of the firm CEG_ID            | partner            | validity on DATUM            | quantity                          |
   |-----------|------|------------------------------------|--------------------|------------------------------|-----------------------------------|
   | 1         | 0    | none: the product's FOGYAR, FOGYAR_2 | -                | -                            | -                                 |
   | 0         | 1    | partner special prices ("PEGYEDI") | the list's partner | start/end optional, inclusive | item MINDARABSZAM <= DARAB        |
   | 0         | 2    | promotion for everybody ("AKCIO")  | any                | start <= DATUM <= end (open end) | item MINDARABSZAM <= DARAB     |
   | 0         | 3    | quantity discount ("MAKCIO")       | any                | as kind 2                    | per list only the highest threshold reached (MINDARABSZAM <= DARAB) |
   | 0         | 4    | promotion of one partner ("PAKCIO")| the list's partner | as kind 2                    | item MINDARABSZAM <= DARAB        |
   With BASEPRICE 1 only the list-price row comes back (none for a product of another
   firm); with BASEPRICE 0 the list price is never a candidate, so no row means that no
   special price applies. An empty or non-positive partner matches no partner list; an
   empty DATUM means today; an empty DARAB means 1. A list whose dates fail on DATUM
   (ended before, or starts after) gives nothing.
   Which wins (the caller's order clause): lowest price first, equal prices the higher
   kind; or the highest kind first ("partner promotion, quantity discount, promotion,
   partner special price"), equal kinds the lower price. */
set term ^ ;

create or alter procedure SP_TORZSTIZEDES (IN_CEG_ID integer, IN_PENZNEM_ID integer)
returns (TIZEDES smallint)
as
begin
  TIZEDES = null;
  select first 1 coalesce(K.TORZSTIZEDES, P.TORZSTIZEDES, 0)
  from PENZNEMEK P
  left join PENZNEMKEREKITESEK K on K.PENZNEM_ID = P.PENZNEM_ID and K.CEG_ID = :IN_CEG_ID
  where P.PENZNEM_ID = :IN_PENZNEM_ID
  into :TIZEDES;
  TIZEDES = coalesce(TIZEDES, 0);
  suspend;
end^

create or alter procedure SP_EGYEDIARTETELEKFOGYAR_VALID (
  IN_EGYEDIAR_ID integer, IN_TIZEDES1 smallint, IN_TIZEDES2 smallint)
returns (ELTERO smallint)
as
begin
  ELTERO = 0;
  if (exists(
        select 1 from EGYEDIARTETELEK I join TERMEKEK T on T.TERMEK_ID = I.TERMEK_ID
        where I.EGYEDIAR_ID = :IN_EGYEDIAR_ID
          and (I.FOGYAR <> round(coalesce(T.FOGYAR, 0) * (100 - I.KEDVEZMENY) / 100, coalesce(:IN_TIZEDES1, 0))
               or (T.FOGYAR_2 is not null and I.FOGYAR_2 is not null
                   and exists(select 1 from EGYEDIARAK E join CEGEK C on C.CEG_ID = E.CEG_ID
                              where E.EGYEDIAR_ID = I.EGYEDIAR_ID and coalesce(C.PENZNEM_2_ID, 0) > 0)
                   and I.FOGYAR_2 <> round(T.FOGYAR_2 * (100 - I.KEDVEZMENY) / 100, coalesce(:IN_TIZEDES2, 0)))))) then
    ELTERO = 1;
  suspend;
end^

create or alter procedure SP_QRY_GETTERMEKARAK (
  CURRENT_CEG_ID integer, PARTNER_ID integer, TERMEK_ID integer, DATUM date,
  DARAB numeric(18,6), BASEPRICE smallint)
returns (
  OUT_EGYEDIARCSOPORT_ID integer, OUT_FOGYAR numeric(18,4), OUT_FOGYAR_2 numeric(18,4),
  OUT_KEZDETE date, OUT_VEGE date)
as
declare variable PID integer;
declare variable LISTA integer;
begin
  DATUM = coalesce(DATUM, current_date);
  DARAB = coalesce(DARAB, 1);
  PID = iif(coalesce(PARTNER_ID, 0) > 0, PARTNER_ID, null);
  if (BASEPRICE = 1) then
  begin
    for select 0, T.FOGYAR, T.FOGYAR_2, null, null from TERMEKEK T
        where T.TERMEK_ID = :TERMEK_ID and (T.CEG_ID is null or T.CEG_ID = :CURRENT_CEG_ID)
        into :OUT_EGYEDIARCSOPORT_ID, :OUT_FOGYAR, :OUT_FOGYAR_2, :OUT_KEZDETE, :OUT_VEGE do
      suspend;
    exit;
  end
  /* Kinds 1, 2 and 4: every item that applies. */
  for select E.EGYEDIARCSOPORT_ID, I.FOGYAR, I.FOGYAR_2, E.KEZDETE, E.VEGE
      from EGYEDIARAK E join EGYEDIARTETELEK I on I.EGYEDIAR_ID = E.EGYEDIAR_ID
      where E.CEG_ID = :CURRENT_CEG_ID and I.TERMEK_ID = :TERMEK_ID
        and I.MINDARABSZAM <= :DARAB
        and (E.KEZDETE is null or E.KEZDETE <= :DATUM) and (E.VEGE is null or E.VEGE >= :DATUM)
        and ((E.EGYEDIARCSOPORT_ID in (1, 4) and E.PARTNER_ID = :PID)
             or (E.EGYEDIARCSOPORT_ID = 2 and E.KEZDETE is not null))
      into :OUT_EGYEDIARCSOPORT_ID, :OUT_FOGYAR, :OUT_FOGYAR_2, :OUT_KEZDETE, :OUT_VEGE do
    suspend;
  /* Kind 3: per list the item of the highest threshold the quantity reaches. */
  for select E.EGYEDIAR_ID, E.KEZDETE, E.VEGE from EGYEDIARAK E
      where E.CEG_ID = :CURRENT_CEG_ID and E.EGYEDIARCSOPORT_ID = 3 and E.KEZDETE is not null
        and E.KEZDETE <= :DATUM and (E.VEGE is null or E.VEGE >= :DATUM)
      into :LISTA, :OUT_KEZDETE, :OUT_VEGE do
  begin
    OUT_EGYEDIARCSOPORT_ID = 3;
    for select first 1 I.FOGYAR, I.FOGYAR_2 from EGYEDIARTETELEK I
        where I.EGYEDIAR_ID = :LISTA and I.TERMEK_ID = :TERMEK_ID and I.MINDARABSZAM <= :DARAB
        order by I.MINDARABSZAM desc
        into :OUT_FOGYAR, :OUT_FOGYAR_2 do
      suspend;
  end
end^

set term ; ^
