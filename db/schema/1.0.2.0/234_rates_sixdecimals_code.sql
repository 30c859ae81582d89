/* SP_CEG_ARFOLYAM: the firm's latest central rate (DEVKER_ID 0) of a currency dated on
   or before the day, with its six decimals; 1 when there is none. */
set term ^ ;

create or alter procedure SP_CEG_ARFOLYAM (IN_CEG_ID integer, IN_PENZNEM_ID integer, IN_DATUM date)
returns (OUT_ARFOLYAM numeric(18,6))
as
begin
  OUT_ARFOLYAM = null;
  select first 1 ARFOLYAM from ARFOLYAMOK
  where CEG_ID = :IN_CEG_ID and PENZNEM_ID = :IN_PENZNEM_ID and DEVKER_ID = 0 and DATUM <= :IN_DATUM
  order by DATUM desc into :OUT_ARFOLYAM;
  OUT_ARFOLYAM = coalesce(OUT_ARFOLYAM, 1.00);
  suspend;
end^

set term ; ^
