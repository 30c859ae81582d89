execute block returns (INFO varchar(400)) as
  declare variable GEN_NAME varchar(63);
  declare variable LABEL_TEXT varchar(10);
  declare variable POS integer;
  declare variable VAL bigint;
  declare variable NAMES varchar(400) = 'GEN_CEG_ID,GEN_TARGYIESZKOZ_ID,GEN_KONYVELES_ID,GEN_PARTNER_ID,GEN_PENZTARBIZONYLAT_ID,GEN_SZALLITOLEVEL_ID,GEN_SZAMLA_ID,GEN_TERMEK_ID,';
  declare variable LABELS varchar(100) = '; C:,; E:,; K:,; P:,; B:,; L:,; S:,; T:,';
begin
  /* The database summary line of crash reports: the server time and the current values of
     the main generators (firms, fixed assets, ledger entries, partners, petty-cash
     vouchers, delivery notes, invoices, products). A generator the schema does not have
     (yet) shows empty. */
  INFO = replace(substring(cast(current_timestamp as varchar(30)) from 1 for 16), '-', '.');
  while (char_length(NAMES) > 0) do
  begin
    POS = position(',' in NAMES);
    GEN_NAME = substring(NAMES from 1 for POS - 1);
    NAMES = substring(NAMES from POS + 1);
    POS = position(',' in LABELS);
    LABEL_TEXT = substring(LABELS from 1 for POS - 1);
    LABELS = substring(LABELS from POS + 1);
    VAL = null;
    if (exists(select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = :GEN_NAME)) then
      execute statement 'select gen_id(' || GEN_NAME || ', 0) from RDB$DATABASE' into :VAL;
    INFO = INFO || LABEL_TEXT || coalesce(cast(VAL as varchar(20)), '');
  end
  suspend;
end
