/* Before a settlement is generated again: the item group goes when the entry has others,
   else only its economic-event groups (with their lines). */
execute block (KONYVELESTETELCSOPORT_ID integer = :KONYVELESTETELCSOPORT_ID)
as
  declare variable K integer;
begin
  select KONYVELES_ID from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = :KONYVELESTETELCSOPORT_ID
  into :K;
  if ((select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = :K) > 1) then
    delete from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = :KONYVELESTETELCSOPORT_ID;
  else
    delete from KTETELGAZDESEMCSOPORTOK where KONYVELESTETELCSOPORT_ID = :KONYVELESTETELCSOPORT_ID;
end
