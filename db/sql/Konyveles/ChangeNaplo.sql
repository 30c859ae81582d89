execute block (IN_ID integer = :KONYVELES_ID, IN_NAPLO integer = :NAPLO_ID)
as
  declare variable T integer;
begin
  /* The entry moves into the journal; its item groups follow the journal's type T: a
     VAT type is needed except in opening and closing journals (3, 4), which have none;
     customer and supplier journals (1, 2) set their nature, opening and closing
     journals keep no open items (nature 3). */
  select NAPLOTIPUS_ID from NAPLOK where NAPLO_ID = :IN_NAPLO into :T;
  if (T is null) then
    exception EXP_ORVENA_EXCEPTION 'Ez a napló (ID: ' || coalesce(IN_NAPLO, 0) || ') NEM létezik!';
  update KONYVELESEK set NAPLO_ID = :IN_NAPLO where KONYVELES_ID = :IN_ID;
  update KONYVELESTETELCSOPORTOK set
    AFATIPUS = case when :T not in (3, 4) and AFATIPUS is null then 1
                    when :T in (3, 4) and AFATIPUS is not null then null
                    else AFATIPUS end,
    FSZJELLEG = case when :T in (1, 2) and FSZJELLEG <> :T then :T
                     when :T in (3, 4) and FSZJELLEG <> 0 then 3
                     else FSZJELLEG end
  where KONYVELES_ID = :IN_ID;
end
