/* Hungarian IBANs stored before their check digits were computed as ISO 13616 has them
   (98 minus the remainder modulo 97 of the rearranged text) get them again from their own
   24 digits: the partners' accounts and the firms' own. The written form (blanks after
   each four characters or none) is kept; every other IBAN stays as it is. */

set term ^ ;

execute block
as
  declare variable T smallint;
  declare variable ID integer;
  declare variable IBAN varchar(40);
  declare variable C varchar(40);
  declare variable DIGITS varchar(40);
  declare variable R integer;
  declare variable I integer;
  declare variable D char(2);
begin
  for select 1, PBANKSZAMLA_ID, BANKSZAMLASZAM_IBAN from PBANKSZAMLAK
      where BANKSZAMLASZAM_IBAN is not null
      union all
      select 2, CEGBANKSZAMLA_ID, BANKSZAMLASZAM_IBAN from CEGBANKSZAMLAK
      where BANKSZAMLASZAM_IBAN is not null
      into :T, :ID, :IBAN do
  begin
    C = upper(replace(replace(trim(IBAN), ' ', ''), '-', ''));
    if (C similar to 'HU[0-9]{26}' and upper(substring(trim(IBAN) from 1 for 4)) = substring(C from 1 for 4)) then
    begin
      /* The 24 digits, then "HU" as 17 30 and two zeros. */
      DIGITS = substring(C from 5 for 24) || '173000';
      R = 0;
      I = 1;
      while (I <= char_length(DIGITS)) do
      begin
        R = mod(R * 10 + cast(substring(DIGITS from I for 1) as integer), 97);
        I = I + 1;
      end
      D = lpad(98 - R, 2, '0');
      if (substring(C from 3 for 2) <> D) then
      begin
        IBAN = overlay(trim(IBAN) placing D from 3 for 2);
        if (T = 1) then
          update PBANKSZAMLAK set BANKSZAMLASZAM_IBAN = :IBAN where PBANKSZAMLA_ID = :ID;
        else
          update CEGBANKSZAMLAK set BANKSZAMLASZAM_IBAN = :IBAN where CEGBANKSZAMLA_ID = :ID;
      end
    end
  end
end^

set term ; ^
