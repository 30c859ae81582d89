execute block (IN_PENZTAR_ID integer = :PENZTAR_ID, IN_EV integer = :EV)
returns (OUT_BIZONYLATSZAM_OLD varchar(30), OUT_BIZONYLATSZAM_NEW varchar(30))
as
  declare variable BE_BIZ integer;
  declare variable KI_BIZ integer;
  declare variable BIZ integer;
  declare variable ZARAS date;
  declare variable EGYENLEG numeric(18,4);
  declare variable BEJART smallint = 0;
  declare variable ID integer;
  declare variable IRANY smallint;
  declare variable OSSZEG numeric(18,4);
  declare variable UTOLAGOS smallint;
  declare variable SZAM varchar(30);
  declare variable SORSZAM integer;
  declare variable UJSZAM varchar(30);
  declare variable UJSORSZAM integer;
  declare variable UTOLSO integer;
begin
  /* Renumbers the closed vouchers of one cash desk for a year, in the caller's
     transaction. The desk row is locked first, as the closing does.
     1. The desk's receipt and payment blocks of that year (the desk's own or their
        siblings: same firm, type, prefix and suffix).
     2. Without any closing of the desk both blocks restart at serial 1 and the running
        balance starts from the closing balance of the last closed voucher (highest
        SORREND) whose number ends in the previous year, else from the desk's opening
        balance. With a closing, the
        running balance is the closing balance (NYITOEGYENLEG + OSSZEG_KEREKITVE * IRANY)
        of the last voucher of the latest closing, and each block continues after the
        serial of the last voucher of its direction and of the year in that closing.
     3. The closed vouchers of open periods whose number ends in "/" and the year, by
        KELTE, then SORREND: a voucher not recorded afterwards gets the next number of
        its direction's block (none when the desk has no such block); every voucher gets
        the running balance as opening balance and a new SORREND. A changed number is
        returned as a row (old, new).
     4. The desk's ZAROEGYENLEG becomes the last closing balance when any voucher was
        walked. */
  update PENZTARAK set ZAROEGYENLEG = ZAROEGYENLEG where PENZTAR_ID = :IN_PENZTAR_ID;
  select BE_BIZONYLATSZAM_ID, KI_BIZONYLATSZAM_ID from PENZTARAK where PENZTAR_ID = :IN_PENZTAR_ID
  into :BE_BIZ, :KI_BIZ;
  if (BE_BIZ is not null) then
    execute procedure SP_PENZTAR_TOMB(:BE_BIZ, :IN_EV) returning_values :BE_BIZ;
  if (KI_BIZ is not null) then
    execute procedure SP_PENZTAR_TOMB(:KI_BIZ, :IN_EV) returning_values :KI_BIZ;

  select max(ZARAS) from PENZTARZARASOK where PENZTAR_ID = :IN_PENZTAR_ID into :ZARAS;
  EGYENLEG = 0;
  if (ZARAS is null) then
  begin
    update BIZONYLATSZAMOK set SORSZAM = 1 where BIZONYLATSZAM_ID = :BE_BIZ or BIZONYLATSZAM_ID = :KI_BIZ;
    select coalesce(NYITOEGYENLEG, 0) from PENZTARAK where PENZTAR_ID = :IN_PENZTAR_ID into :EGYENLEG;
    select first 1 NYITOEGYENLEG + OSSZEG_KEREKITVE * IRANY from PENZTARBIZONYLATOK
    where PENZTAR_ID = :IN_PENZTAR_ID and LEZARVA = 1 and BIZONYLATSZAM like '%/' || cast(:IN_EV - 1 as varchar(6))
    order by SORREND desc into :EGYENLEG;
  end
  else
  begin
    select first 1 B.NYITOEGYENLEG + B.OSSZEG_KEREKITVE * B.IRANY from PENZTARBIZONYLATOK B
    join PENZTARZARASOK Z on Z.PENZTARZARAS_ID = B.PENZTARZARAS_ID
    where B.PENZTAR_ID = :IN_PENZTAR_ID and B.LEZARVA = 1 and Z.ZARAS = :ZARAS
    order by B.SORREND desc into :EGYENLEG;
    UTOLSO = null;
    select first 1 B.SORSZAM from PENZTARBIZONYLATOK B
    join PENZTARZARASOK Z on Z.PENZTARZARAS_ID = B.PENZTARZARAS_ID
    where B.PENZTAR_ID = :IN_PENZTAR_ID and B.LEZARVA = 1 and B.IRANY = 1 and Z.ZARAS = :ZARAS and B.UTOLAGOS = 0
      and B.BIZONYLATSZAM like '%/' || cast(:IN_EV as varchar(6))
    order by B.SORREND desc into :UTOLSO;
    update BIZONYLATSZAMOK set SORSZAM = coalesce(:UTOLSO + 1, 1) where BIZONYLATSZAM_ID = :BE_BIZ;
    UTOLSO = null;
    select first 1 B.SORSZAM from PENZTARBIZONYLATOK B
    join PENZTARZARASOK Z on Z.PENZTARZARAS_ID = B.PENZTARZARAS_ID
    where B.PENZTAR_ID = :IN_PENZTAR_ID and B.LEZARVA = 1 and B.IRANY = -1 and Z.ZARAS = :ZARAS and B.UTOLAGOS = 0
      and B.BIZONYLATSZAM like '%/' || cast(:IN_EV as varchar(6))
    order by B.SORREND desc into :UTOLSO;
    update BIZONYLATSZAMOK set SORSZAM = coalesce(:UTOLSO + 1, 1) where BIZONYLATSZAM_ID = :KI_BIZ;
  end
  EGYENLEG = coalesce(EGYENLEG, 0);

  for select B.PENZTARBIZONYLAT_ID, B.IRANY, B.OSSZEG_KEREKITVE, B.UTOLAGOS, B.BIZONYLATSZAM, B.SORSZAM
      from PENZTARBIZONYLATOK B
      left join PENZTARZARASOK Z on Z.PENZTARZARAS_ID = B.PENZTARZARAS_ID
      where B.PENZTAR_ID = :IN_PENZTAR_ID and B.LEZARVA = 1 and Z.ZARAS is null
        and B.BIZONYLATSZAM like '%/' || cast(:IN_EV as varchar(6))
      order by B.KELTE, B.SORREND
      into :ID, :IRANY, :OSSZEG, :UTOLAGOS, :SZAM, :SORSZAM
  do
  begin
    UJSZAM = SZAM;
    UJSORSZAM = SORSZAM;
    BIZ = iif(IRANY = 1, BE_BIZ, KI_BIZ);
    if (UTOLAGOS = 0 and BIZ is not null) then
      execute procedure SP_GEN_BIZONYLATSZAM2(:BIZ) returning_values :UJSZAM, :UJSORSZAM;
    update PENZTARBIZONYLATOK set BIZONYLATSZAM = :UJSZAM, SORSZAM = :UJSORSZAM, NYITOEGYENLEG = :EGYENLEG,
      SORREND = next value for GEN_HPLEZARTSORREND_ID
    where PENZTARBIZONYLAT_ID = :ID;
    EGYENLEG = EGYENLEG + OSSZEG * IRANY;
    BEJART = 1;
    if (UJSZAM is distinct from SZAM) then
    begin
      OUT_BIZONYLATSZAM_OLD = SZAM;
      OUT_BIZONYLATSZAM_NEW = UJSZAM;
      suspend;
    end
  end
  if (BEJART = 1) then
    update PENZTARAK set ZAROEGYENLEG = :EGYENLEG where PENZTAR_ID = :IN_PENZTAR_ID;
end
