/* Money registers: whether a validity interval holds today.
   SP_PERIOD_VALID (KEZDETE, VEGE) returns one row, ERVENYES = 1 when today lies in the
   interval (an empty end is open on that side), else 0. */
set term ^ ;
create or alter procedure SP_PERIOD_VALID (KEZDETE date, VEGE date)
returns (ERVENYES smallint)
as
begin
  ERVENYES = iif((KEZDETE is null or KEZDETE <= current_date) and (VEGE is null or VEGE >= current_date), 1, 0);
  suspend;
end^
set term ; ^
