/* The copy of an entry, shared by the copy and the storno statements
   ("Konyveles\copykonyveles", "Konyveles\stornokonyveles"). */

set term ^ ;

/* SP_FK_KONYVELES_MASOLAS: a new entry made from entry IN_KONYVELES_ID, in the same
   state class (ELOROGZITES), firm, business year and journal, with its description; the
   user is the one of this connection's latest login (else the source's last modifier);
   no serial number. Every item group, economic-event group and line is copied under new
   keys from the generators, in key order.
   - A copy (IN_STORNO 0): recorded today, no document number; the item groups without
     their invoice number, original invoice number, invoice totals and summary (KONTIR,
     BRUTTO).
   - A storno (IN_STORNO 1): the source's recording date; the document number "S-" + the
     last 28 characters of the source's (none stays none); each item group's invoice
     number "S-" + the last 28 characters of the source group's, that number as its
     original invoice number and the invoice totals negated (nulls stay null); every line
     with its debit and credit accounts exchanged and its amounts kept. The storno of a
     charge (an item group of customer or supplier nature with a partner, an invoice
     number and no KOTESSZAM) is bound to the charge (KOTESSZAM its invoice number), so it
     settles the running account it reverses instead of opening one of its own; the
     storno of a settlement keeps the KOTESSZAM and so re-opens what the settlement paid.
     The storno of a booked exchange difference is recorded as that difference taken
     back (FOLYOSZAMLA_ARFDIFF with the opposite amount, before its group is written, so
     the group counts as a difference from the start): the difference is no longer
     booked and is proposed again while its settlement stands.
   The summary of the new item groups is left to SP_FK_CALCKONYVKONTIRBR, the number of a
   final storno to SP_NAPLOSORSZAMGENERALAS (the callers run them). No row: no such
   entry. */
create or alter procedure SP_FK_KONYVELES_MASOLAS (IN_KONYVELES_ID integer, IN_STORNO smallint)
returns (OUT_KONYVELES_ID integer)
as
  declare variable FELH integer;
  declare variable C integer;
  declare variable NC integer;
  declare variable G integer;
  declare variable NG integer;
  declare variable S smallint;
begin
  if (not exists(select 1 from KONYVELESEK where KONYVELES_ID = :IN_KONYVELES_ID)) then
    exit;
  S = iif(IN_STORNO = 1, 1, 0);
  select first 1 USER_ID from LOGINLOGS where CONNECTION_ID = current_connection order by LOGIN_TIME desc
  into :FELH;
  OUT_KONYVELES_ID = next value for GEN_KONYVELES_ID;
  insert into KONYVELESEK (KONYVELES_ID, CEG_ID, CREATED, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA,
    BIZONYLATSZAM, TOROLT, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME, ELOROGZITESSTATUS_ID)
  select :OUT_KONYVELES_ID, CEG_ID, current_timestamp, UZLETIEV_ID, ELOROGZITES, NAPLO_ID,
    iif(:S = 1, KONYVELESDATUMA, current_date),
    iif(:S = 1 and BIZONYLATSZAM is not null, 'S-' || right(BIZONYLATSZAM, 28), null), 0, MEGNEVEZES,
    coalesce(:FELH, UTOLSOMODUSER_ID), current_timestamp, null
  from KONYVELESEK where KONYVELES_ID = :IN_KONYVELES_ID;
  for select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = :IN_KONYVELES_ID
      order by KONYVELESTETELCSOPORT_ID into :C
  do
  begin
    NC = next value for GEN_KONYVELESTETELCSOPORT_ID;
    if (S = 1) then
      insert into FOLYOSZAMLA_ARFDIFF (KONYVELESTETELCSOPORT_ID, FOLYOSZAMLA_ID, KONYVELES_ID, REALIZALT, DATUM,
        ARFOLYAM, OSSZEG)
      select :NC, FOLYOSZAMLA_ID, :OUT_KONYVELES_ID, REALIZALT, DATUM, ARFOLYAM, -OSSZEG
      from FOLYOSZAMLA_ARFDIFF where KONYVELESTETELCSOPORT_ID = :C;
    insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, EFTDATUM,
      AFADATUM, ELKESETTSZAMLA, SZVT_TELJIDO1, SZVT_TELJIDO2, FSZJELLEG, FIZETESIMOD_ID, PARTNER_ID, PBANKSZAMLA_ID,
      KATA_ADOZO, EVA_ADOZO, PENZFORGALMI, KOTESSZAM, SZ_KELTE, SZ_FIZHAT, MEGJEGYZES, AFATIPUS, BASEPENZNEM_ID,
      KONYVELPENZNEM_ID, KIEGYPENZNEM_ID, KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY,
      SZAMLA_65M, SZAMLASZAM, EREDETISZAMLA_SZAMA, SZAMLA_NETTO, SZAMLA_AFA, SZAMLA_BRUTTO)
    select :NC, :OUT_KONYVELES_ID, TELEPHELY_ID, MEGNEVEZES, EFTDATUM, AFADATUM, ELKESETTSZAMLA, SZVT_TELJIDO1,
      SZVT_TELJIDO2, FSZJELLEG, FIZETESIMOD_ID, PARTNER_ID, PBANKSZAMLA_ID, KATA_ADOZO, EVA_ADOZO, PENZFORGALMI,
      iif(:S = 1 and FSZJELLEG in (1, 2) and PARTNER_ID is not null and trim(coalesce(KOTESSZAM, '')) = ''
          and trim(coalesce(SZAMLASZAM, '')) <> '', SZAMLASZAM, KOTESSZAM),
      SZ_KELTE, SZ_FIZHAT, MEGJEGYZES, AFATIPUS, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KIEGYPENZNEM_ID,
      KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, KEREKITES_KIEGY, SZAMLA_65M,
      iif(:S = 1 and SZAMLASZAM is not null, 'S-' || right(SZAMLASZAM, 28), null),
      iif(:S = 1, SZAMLASZAM, null), iif(:S = 1, -SZAMLA_NETTO, null), iif(:S = 1, -SZAMLA_AFA, null),
      iif(:S = 1, -SZAMLA_BRUTTO, null)
    from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = :C;
    for select KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK where KONYVELESTETELCSOPORT_ID = :C
        order by KTETELGAZDESEMCSOPORT_ID into :G
    do
    begin
      NG = next value for GEN_KTETELGAZDESEMCSOPORT_ID;
      insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, GAZDASAGIESEMENY_ID,
        CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY)
      select :NG, :NC, GAZDASAGIESEMENY_ID, CSOP_MEGNEVEZES, ARFOLYAM_BASE, ARFOLYAM_KONYVEL, ARFOLYAM_KIEGY
      from KTETELGAZDESEMCSOPORTOK where KTETELGAZDESEMCSOPORT_ID = :G;
      insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, GAZDASAGIESEMENYTETEL_ID, T_FKVSZ,
        K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, BESOROLASIREND_ID, SULYKG,
        GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID)
      select next value for GEN_KONYVELESTETEL_ID, :NG, GAZDASAGIESEMENYTETEL_ID,
        iif(:S = 1, K_FKVSZ, T_FKVSZ), iif(:S = 1, T_FKVSZ, K_FKVSZ), AFAKULCS_ID,
        AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, BESOROLASIREND_ID, SULYKG, GYKOD_MUNKASZAM_ID,
        GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID
      from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = :G order by KONYVELESTETEL_ID;
    end
  end
  suspend;
end^

set term ; ^
