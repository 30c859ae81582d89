/* Line numbers of the online-invoice data (SZAMLATETELEK.NOS_LINE_NUMBER).

   The number of a line of a plain invoice is its position among the invoice's own lines
   (SAJAT = 1) in line order: that is the number the invoice was reported with. A line of a
   storno or a correction that points to a line of the original (ELLENTETEL_ID) carries the
   number of that original line; a new line of a correction continues after the last number
   the original and its earlier modifying invoices used, so that no two lines of the chain
   share a number.

   SP_SZAMLATETEL_SORSZAM: the reported number of one line (its stored number, else its
   position among the own lines of its invoice).

   SP_SZAMLA_SORSZAMOZ: fills the missing numbers of an invoice's lines as above. It runs
   when an invoice is closed (trigger SZAMLAK_AU_SORSZAM), also for a storno that is closed
   within its own procedure; older version-1 rows are left alone.

   SP_SZAMLA_TETELMASOLAT is redefined so that a linked copy (storno, correction) takes the
   number of its source line at once. */

set term ^ ;

create or alter procedure SP_SZAMLATETEL_SORSZAM (IN_SZAMLATETEL_ID integer)
returns (OUT_SORSZAM integer)
as
declare variable SZ integer;
declare variable NOS integer;
begin
  select SZAMLA_ID, NOS_LINE_NUMBER from SZAMLATETELEK where SZAMLATETEL_ID = :IN_SZAMLATETEL_ID
  into :SZ, :NOS;
  OUT_SORSZAM = NOS;
  if (SZ is not null and NOS is null) then
    select count(*) from SZAMLATETELEK X
    where X.SZAMLA_ID = :SZ and X.SAJAT = 1
      and (coalesce(X.NOS_LINE_NUMBER, X.SZAMLATETEL_ID) < :IN_SZAMLATETEL_ID
           or (coalesce(X.NOS_LINE_NUMBER, X.SZAMLATETEL_ID) = :IN_SZAMLATETEL_ID
               and X.SZAMLATETEL_ID <= :IN_SZAMLATETEL_ID))
    into :OUT_SORSZAM;
  suspend;
end^

create or alter procedure SP_SZAMLA_SORSZAMOZ (IN_SZAMLA_ID integer)
as
declare variable JELLEG integer;
declare variable VERZIO smallint;
declare variable EREDETI integer;
declare variable T integer;
declare variable ELLEN integer;
declare variable N integer;
declare variable UTOLSO integer;
declare variable M integer;
declare variable ZARAS varchar(255);
begin
  select SZAMLAJELLEG_ID, coalesce(SZAMLAVERSION, 2), ELLENSZAMLA_ID from SZAMLAK where SZAMLA_ID = :IN_SZAMLA_ID
  into :JELLEG, :VERZIO, :EREDETI;
  if (JELLEG is null) then exit;
  ZARAS = rdb$get_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE');
  rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', '1');
  if (JELLEG in (2, 3) and VERZIO = 2 and EREDETI is not null) then
  begin
    /* Lines pointing to an original line take its number. */
    for select SZAMLATETEL_ID, ELLENTETEL_ID from SZAMLATETELEK
        where SZAMLA_ID = :IN_SZAMLA_ID and NOS_LINE_NUMBER is null and ELLENTETEL_ID is not null
        into :T, :ELLEN
    do
    begin
      select OUT_SORSZAM from SP_SZAMLATETEL_SORSZAM(:ELLEN) into :N;
      update SZAMLATETELEK set NOS_LINE_NUMBER = :N where SZAMLATETEL_ID = :T;
    end
    /* New lines continue after the last number of the original and of its other
       modifying invoices. */
    select count(*), coalesce(max(NOS_LINE_NUMBER), 0) from SZAMLATETELEK
    where SZAMLA_ID = :EREDETI and SAJAT = 1
    into :UTOLSO, :M;
    if (M > UTOLSO) then UTOLSO = M;
    select coalesce(max(T.NOS_LINE_NUMBER), 0) from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID
    where S.ELLENSZAMLA_ID = :EREDETI and S.SZAMLAJELLEG_ID in (2, 3) and T.SAJAT = 1
    into :M;
    if (M > UTOLSO) then UTOLSO = M;
    for select SZAMLATETEL_ID from SZAMLATETELEK
        where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1 and NOS_LINE_NUMBER is null
        order by SZAMLATETEL_ID
        into :T
    do
    begin
      UTOLSO = UTOLSO + 1;
      update SZAMLATETELEK set NOS_LINE_NUMBER = :UTOLSO where SZAMLATETEL_ID = :T;
    end
  end
  else if (JELLEG not in (2, 3)) then
  begin
    /* A plain invoice: each own line its position, when any is missing. */
    if (exists(select 1 from SZAMLATETELEK where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1
               and NOS_LINE_NUMBER is null)) then
    begin
      N = 0;
      for select SZAMLATETEL_ID from SZAMLATETELEK
          where SZAMLA_ID = :IN_SZAMLA_ID and SAJAT = 1
          order by coalesce(NOS_LINE_NUMBER, SZAMLATETEL_ID), SZAMLATETEL_ID
          into :T
      do
      begin
        N = N + 1;
        update SZAMLATETELEK set NOS_LINE_NUMBER = :N where SZAMLATETEL_ID = :T
          and NOS_LINE_NUMBER is distinct from :N;
      end
    end
  end
  rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', ZARAS);
  when any do
  begin
    rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', ZARAS);
    exception;
  end
end^

create or alter trigger SZAMLAK_AU_SORSZAM for SZAMLAK
active after update position 10
as
begin
  if (coalesce(old.LEZARVA, 0) = 0 and new.LEZARVA = 1) then
    execute procedure SP_SZAMLA_SORSZAMOZ(new.SZAMLA_ID);
end^

create or alter procedure SP_SZAMLA_TETELMASOLAT (IN_FROM integer, IN_TO integer, IN_ELOJEL smallint,
  IN_SAJAT smallint, IN_LINK smallint, IN_CSAKSAJAT smallint, IN_ELOLEGNELKUL smallint)
as
declare variable T integer;
declare variable N integer;
begin
  for select SZAMLATETEL_ID from SZAMLATETELEK
      where SZAMLA_ID = :IN_FROM and (:IN_CSAKSAJAT = 0 or SAJAT = 1)
        and (:IN_ELOLEGNELKUL = 0 or ELOLEGSZAMLA_ID is null)
      order by SAJAT desc, coalesce(NOS_LINE_NUMBER, SZAMLATETEL_ID), SZAMLATETEL_ID
      into :T
  do
  begin
    N = null;
    if (IN_LINK = 1) then
      select OUT_SORSZAM from SP_SZAMLATETEL_SORSZAM(:T) into :N;
    insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR, MENNYISEG,
      MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, AFA, BRUTTO, ELLENTETEL_ID, ELOLEGSZAMLA_ID, MEGRENDSZAM,
      FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID,
      GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, NOS_LINE_NUMBER)
    select next value for GEN_SZAMLATETEL_ID, :IN_TO, :IN_SAJAT, TERMEK_ID, CIKKSZAM, MEGNEVEZES, MEGNEVEZES_IDEGEN,
      RAKTAR_ID, AFAKULCS_ID, KULONBOZETI_ADOZAS, FOGYAR, KEDVEZMENY, KEDVEZMENY_ADHATO, SZLA_AR,
      MENNYISEG * :IN_ELOJEL, MEEGYS_ID, MENNYISEG_ALAP * :IN_ELOJEL, MEEGYSALAP_ID,
      NETTO * :IN_ELOJEL, AFA * :IN_ELOJEL, BRUTTO * :IN_ELOJEL,
      iif(:IN_LINK = 1, SZAMLATETEL_ID, null), ELOLEGSZAMLA_ID, MEGRENDSZAM,
      FKVSZ, MEGJEGYZES, N_SULY, B_SULY, KOZV_SZOLGALTATAS, NINCS_KESZLETKEZELES, BESOROLASIREND_ID,
      GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID, :N
    from SZAMLATETELEK where SZAMLATETEL_ID = :T;
  end
end^

set term ; ^
