/* After a partner import: a partner without a store chain joins the chain of another
   partner of the firm with the same tax-number base (the first eight digits), when that
   base has exactly one chain. Nothing is created and no chain is changed. */
set term ^ ;

create or alter procedure SP_CREATEUZLETLANC (IN_CEG_ID integer)
as
declare variable PID integer;
declare variable BASE varchar(8);
declare variable LANC integer;
begin
  for select PARTNER_ID, substring(ADOSZAM from 1 for 8) from PARTNEREK
      where CEG_ID = :IN_CEG_ID and UZLETLANC_ID is null and ADOSZAM is not null
        and char_length(trim(ADOSZAM)) >= 8
      into :PID, :BASE
  do begin
    LANC = null;
    if ((select count(distinct UZLETLANC_ID) from PARTNEREK
         where CEG_ID = :IN_CEG_ID and UZLETLANC_ID is not null
           and substring(ADOSZAM from 1 for 8) = :BASE) = 1) then
      select first 1 UZLETLANC_ID from PARTNEREK
        where CEG_ID = :IN_CEG_ID and UZLETLANC_ID is not null and substring(ADOSZAM from 1 for 8) = :BASE
        into :LANC;
    if (LANC is not null) then
      update PARTNEREK set UZLETLANC_ID = :LANC where PARTNER_ID = :PID;
  end
end^

set term ; ^
