execute block (
  IN_CEG_ID integer = :IN_CEG_ID,
  IN_TEMPLATE_TYPE smallint = :IN_TEMPLATE_TYPE,
  IN_TEMPLATE_SUBTYPE smallint = :IN_TEMPLATE_SUBTYPE,
  IN_TEMPLATE_DATA blob sub_type text character set UTF8 = :IN_TEMPLATE_DATA)
as
  declare variable OWN_ID integer;
  declare variable COMMON_DATA blob sub_type text character set UTF8;
  declare variable COMMON_NAME varchar(100);
begin
  /* Stores a firm's own template of a kind. No text: the firm's row goes, so the common
     template applies again. A text equal to the common one is never kept per firm. */
  if (IN_CEG_ID is null) then
    exception EXP_ORVENA_EXCEPTION 'A közös sablon nem írható felül.';
  if (IN_TEMPLATE_DATA is not null) then
    IN_TEMPLATE_DATA = trim(IN_TEMPLATE_DATA);
  OWN_ID = null;
  select first 1 T.TEMPLATE_ID from TEMPLATES T
  where T.CEG_ID = :IN_CEG_ID and T.TEMPLATE_TYPE = :IN_TEMPLATE_TYPE
    and (:IN_TEMPLATE_SUBTYPE is null or T.TEMPLATE_SUBTYPE = :IN_TEMPLATE_SUBTYPE)
  order by T.TEMPLATE_ID
  into :OWN_ID;
  if (IN_TEMPLATE_DATA is null) then
  begin
    if (OWN_ID is not null) then
      delete from TEMPLATES where TEMPLATE_ID = :OWN_ID;
    exit;
  end
  COMMON_DATA = null;
  COMMON_NAME = null;
  select first 1 T.TEMPLATE_DATA, T.TEMPLATE_NAME from TEMPLATES T
  where T.CEG_ID is null and T.TEMPLATE_TYPE = :IN_TEMPLATE_TYPE
    and (:IN_TEMPLATE_SUBTYPE is null or T.TEMPLATE_SUBTYPE = :IN_TEMPLATE_SUBTYPE)
  order by T.TEMPLATE_ID
  into :COMMON_DATA, :COMMON_NAME;
  if (COMMON_DATA is not null and trim(COMMON_DATA) = IN_TEMPLATE_DATA) then
  begin
    if (OWN_ID is not null) then
      delete from TEMPLATES where TEMPLATE_ID = :OWN_ID;
    exit;
  end
  if (OWN_ID is not null) then
    update TEMPLATES set TEMPLATE_DATA = :IN_TEMPLATE_DATA where TEMPLATE_ID = :OWN_ID;
  else
    insert into TEMPLATES (TEMPLATE_ID, CEG_ID, TEMPLATE_NAME, TEMPLATE_TYPE, TEMPLATE_SUBTYPE, TEMPLATE_DATA)
    values (gen_id(GEN_TEMPLATE_ID, 1), :IN_CEG_ID, :COMMON_NAME, :IN_TEMPLATE_TYPE, :IN_TEMPLATE_SUBTYPE,
            :IN_TEMPLATE_DATA);
end
