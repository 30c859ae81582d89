/* Petty cash: the valuation of a foreign-currency cash desk's cash and the cash-desk
   periods.

   Lots. A cash desk in a currency other than 1 holds its cash as lots, each with an
   amount in the desk's currency and the forint rate it came in at:
   - the desk's opening balance (PENZTARAK.NYITOEGYENLEG at NYITO_ARFOLYAM) is the first
     lot;
   - every closed voucher that increases the cash (IRANY * OSSZEG_KEREKITVE > 0: a
     receipt, or the reversal of a payment) is one further lot, in closing order
     (SORREND, then key). Its rate is the forint value of its items divided by its
     amount: sum(OSSZEG_KONYVEL * ARFOLYAM_KONYVEL) / sum(OSSZEG_KONYVEL), a missing item
     rate counting as 1;
   - every closed voucher that decreases the cash (a payment, or the reversal of a
     receipt) consumes |IRANY * OSSZEG_KEREKITVE| from the lots.
   Open vouchers count for nothing until they are closed.

   FIFO (SP_HP_KESZLETERTEK_FIFOARFOLYAM). Consumption takes the oldest lots first: the
   sum of everything consumed so far is taken off the lots in order, a lot used up
   exactly leaving nothing behind, so the first lot with something left is partly used.
   An amount leaving now is taken from what is left in the same order; its rate is the
   forint value taken divided by the amount, four decimals. What the lots do not cover
   (the desk would go below zero) is valued at the reference rate IN ARFOLYAM. No amount
   (null or not positive): the rate of the next lot to be used, or IN ARFOLYAM when no
   lot has anything left.

   Weighted average (SP_HP_KESZLETERTEK_SAVGARFOLYAM). The closed vouchers are replayed
   in closing order, starting with the opening lot: a lot makes the average
   (stock * average + amount * rate) / (stock + amount); a consumption leaves the average
   and lowers the stock. When the stock has fallen to zero or below, the next lot sets
   the average to its own rate. A desk that never had a lot gives null (the caller keeps
   its rate). */

set term ^ ;

create or alter procedure SP_HP_KESZLETERTEK_FIFOARFOLYAM (PENZTAR_ID integer, OSSZEG numeric(18,4),
  ARFOLYAM numeric(18,4))
returns (OUT_ARFOLYAM numeric(18,4))
as
declare variable FOGYASZTOTT numeric(18,4);
declare variable MENNYISEG numeric(18,4);
declare variable LOT_ARFOLYAM double precision;
declare variable MARAD numeric(18,4);
declare variable KELL numeric(18,4);
declare variable VESZ numeric(18,4);
declare variable ERTEK double precision;
declare variable NYITO numeric(18,4);
declare variable NYITO_ARF numeric(18,4);
declare variable ELSO double precision;
begin
  OUT_ARFOLYAM = ARFOLYAM;
  select coalesce(sum(-B.IRANY * B.OSSZEG_KEREKITVE), 0) from PENZTARBIZONYLATOK B
  where B.PENZTAR_ID = :PENZTAR_ID and B.LEZARVA = 1 and B.IRANY * B.OSSZEG_KEREKITVE < 0
  into :FOGYASZTOTT;
  select coalesce(NYITOEGYENLEG, 0), coalesce(NYITO_ARFOLYAM, 1) from PENZTARAK where PENZTAR_ID = :PENZTAR_ID
  into :NYITO, :NYITO_ARF;
  KELL = iif(coalesce(OSSZEG, 0) > 0, OSSZEG, 0);
  ERTEK = 0;
  ELSO = null;
  for select MENNYISEG, LOT_ARFOLYAM from (
        select 0 as SOR1, 0 as SOR2, 0 as SOR3, cast(:NYITO as numeric(18,4)) as MENNYISEG,
          cast(:NYITO_ARF as double precision) as LOT_ARFOLYAM
        from RDB$DATABASE where :NYITO > 0
        union all
        select 1, coalesce(B.SORREND, 0), B.PENZTARBIZONYLAT_ID, B.IRANY * B.OSSZEG_KEREKITVE,
          coalesce((select sum(H.OSSZEG_KONYVEL * coalesce(H.ARFOLYAM_KONYVEL, 1)) / nullif(sum(H.OSSZEG_KONYVEL), 0)
                    from HPTETELGAZDESEMCSOPORTOK H where H.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID), 1)
        from PENZTARBIZONYLATOK B
        where B.PENZTAR_ID = :PENZTAR_ID and B.LEZARVA = 1 and B.IRANY * B.OSSZEG_KEREKITVE > 0)
      order by SOR1, SOR2, SOR3
      into :MENNYISEG, :LOT_ARFOLYAM
  do
  begin
    if (FOGYASZTOTT >= MENNYISEG) then
      FOGYASZTOTT = FOGYASZTOTT - MENNYISEG;
    else
    begin
      MARAD = MENNYISEG - FOGYASZTOTT;
      FOGYASZTOTT = 0;
      if (ELSO is null) then
        ELSO = LOT_ARFOLYAM;
      if (KELL <= 0) then
        leave;
      VESZ = iif(MARAD < KELL, MARAD, KELL);
      ERTEK = ERTEK + VESZ * LOT_ARFOLYAM;
      KELL = KELL - VESZ;
      if (KELL = 0) then
        leave;
    end
  end
  if (coalesce(OSSZEG, 0) <= 0) then
    OUT_ARFOLYAM = coalesce(ELSO, ARFOLYAM);
  else
    OUT_ARFOLYAM = (ERTEK + KELL * coalesce(ARFOLYAM, 1)) / OSSZEG;
  suspend;
end^

create or alter procedure SP_HP_KESZLETERTEK_SAVGARFOLYAM (PENZTAR_ID integer)
returns (OUT_ARFOLYAM numeric(18,4))
as
declare variable KESZLET numeric(18,4);
declare variable ATLAG double precision;
declare variable MENNYISEG numeric(18,4);
declare variable LOT_ARFOLYAM double precision;
declare variable NYITO numeric(18,4);
declare variable NYITO_ARF numeric(18,4);
begin
  select coalesce(NYITOEGYENLEG, 0), coalesce(NYITO_ARFOLYAM, 1) from PENZTARAK where PENZTAR_ID = :PENZTAR_ID
  into :NYITO, :NYITO_ARF;
  KESZLET = 0;
  ATLAG = null;
  if (NYITO > 0) then
  begin
    KESZLET = NYITO;
    ATLAG = NYITO_ARF;
  end
  for select B.IRANY * B.OSSZEG_KEREKITVE,
        coalesce((select sum(H.OSSZEG_KONYVEL * coalesce(H.ARFOLYAM_KONYVEL, 1)) / nullif(sum(H.OSSZEG_KONYVEL), 0)
                  from HPTETELGAZDESEMCSOPORTOK H where H.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID), 1)
      from PENZTARBIZONYLATOK B
      where B.PENZTAR_ID = :PENZTAR_ID and B.LEZARVA = 1 and B.OSSZEG_KEREKITVE <> 0
      order by B.SORREND, B.PENZTARBIZONYLAT_ID
      into :MENNYISEG, :LOT_ARFOLYAM
  do
  begin
    if (MENNYISEG > 0) then
    begin
      if (KESZLET <= 0 or ATLAG is null) then
        ATLAG = LOT_ARFOLYAM;
      else
        ATLAG = (KESZLET * ATLAG + MENNYISEG * LOT_ARFOLYAM) / (KESZLET + MENNYISEG);
    end
    KESZLET = KESZLET + MENNYISEG;
  end
  OUT_ARFOLYAM = ATLAG;
  suspend;
end^

/* Cash-desk periods. A voucher closed while its desk has no open period (ZARAS null)
   opens one; closing a period (ZARAS set) is refused while the period holds a voucher
   that is not closed or a voucher dated after the closing day; the desk's next period
   opens with its next closed voucher, so a desk that has no open period has nothing to
   close. A voucher of a closed period can no longer be changed or deleted. Keys come
   from GEN_PENZTARZARAS_ID, stepping over any key already in use. */
create or alter procedure SP_PENZTARZARAS_NYIT (IN_PENZTAR_ID integer)
returns (OUT_PENZTARZARAS_ID integer)
as
begin
  OUT_PENZTARZARAS_ID = null;
  select first 1 PENZTARZARAS_ID from PENZTARZARASOK where PENZTAR_ID = :IN_PENZTAR_ID and ZARAS is null
  order by PENZTARZARAS_ID desc into :OUT_PENZTARZARAS_ID;
  if (OUT_PENZTARZARAS_ID is null) then
  begin
    OUT_PENZTARZARAS_ID = next value for GEN_PENZTARZARAS_ID;
    while (exists(select 1 from PENZTARZARASOK where PENZTARZARAS_ID = :OUT_PENZTARZARAS_ID)) do
      OUT_PENZTARZARAS_ID = next value for GEN_PENZTARZARAS_ID;
    insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID, ZARAS) values (:OUT_PENZTARZARAS_ID, :IN_PENZTAR_ID, null);
  end
  suspend;
end^

create or alter trigger PENZTARBIZONYLATOK_BUD_ZARAS for PENZTARBIZONYLATOK
active before update or delete position 20
as
begin
  if (old.PENZTARZARAS_ID is not null and
      exists(select 1 from PENZTARZARASOK Z where Z.PENZTARZARAS_ID = old.PENZTARZARAS_ID and Z.ZARAS is not null)) then
  begin
    if (deleting) then
      exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat pénztárzárt időszakhoz tartozik, nem törölhető!';
    exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat pénztárzárt időszakhoz tartozik, nem módosítható!';
  end
  if (updating and new.LEZARVA = 1 and old.LEZARVA = 0 and new.PENZTARZARAS_ID is null) then
    execute procedure SP_PENZTARZARAS_NYIT(new.PENZTAR_ID) returning_values new.PENZTARZARAS_ID;
end^

create or alter trigger PENZTARZARASOK_BU_ZARAS for PENZTARZARASOK
active before update position 10
as
begin
  if (old.ZARAS is not null and new.ZARAS is distinct from old.ZARAS) then
    exception EXP_ORVENA_EXCEPTION 'A pénztáridőszak már le van zárva!';
  if (old.ZARAS is null and new.ZARAS is not null) then
  begin
    if (exists(select 1 from PENZTARBIZONYLATOK B where B.PENZTARZARAS_ID = new.PENZTARZARAS_ID and B.LEZARVA = 0)) then
      exception EXP_ORVENA_EXCEPTION 'A pénztáridőszak nem zárható, mert nyitott bizonylata van!';
    if (exists(select 1 from PENZTARBIZONYLATOK B where B.PENZTARZARAS_ID = new.PENZTARZARAS_ID
               and B.KELTE > new.ZARAS)) then
      exception EXP_ORVENA_EXCEPTION 'A zárás dátuma nem lehet korábbi, mint az időszak utolsó bizonylatának dátuma!';
  end
end^

set term ; ^
