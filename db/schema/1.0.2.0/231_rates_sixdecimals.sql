/* Exchange rates keep six decimals (a rate quoted per 100 units needs them):
   ARFOLYAMOK.ARFOLYAM becomes numeric(18,6). Firebird cannot widen the scale of a column
   in place, so the rate moves to a new column in four steps, each a file of its own:
   here the new column, and SP_CEG_ARFOLYAM, the one procedure that reads the old one,
   stands in without it for the time of the move (232 copies, 233 swaps the columns, 234
   gives the procedure back, reading six decimals). */
set term ^ ;

create or alter procedure SP_CEG_ARFOLYAM (IN_CEG_ID integer, IN_PENZNEM_ID integer, IN_DATUM date)
returns (OUT_ARFOLYAM numeric(18,4))
as
begin
  OUT_ARFOLYAM = 1;
  suspend;
end^

set term ; ^

alter table ARFOLYAMOK add ARFOLYAM_UJ numeric(18,6);
