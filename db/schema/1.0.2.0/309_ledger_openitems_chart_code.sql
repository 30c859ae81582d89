/* The running accounts follow the chart: an item group's open amount is read from its
   lines on customer and supplier accounts (SZAMLATUKROK.TIPUS 1 or 2, 304), so an account
   of a firm's year that becomes one, or stops being one (its type changed, or the account
   added to the chart after lines used its number), has the item groups of that year
   with a line on it computed again (SP_FOLYOSZAMLA_KTCS) in the same transaction as the
   change. Item groups are reached by the line indexes of the account number. */

set term ^ ;

create or alter trigger TR_FSZ_SZAMLATUKROK for SZAMLATUKROK
active after insert or update position 10
as
  declare variable CS integer;
begin
  if (inserting and coalesce(new.TIPUS, 0) not in (1, 2)) then
    exit;
  if (updating and iif(old.TIPUS in (1, 2), 1, 0) = iif(new.TIPUS in (1, 2), 1, 0)
      and old.FOKONYVISZAMLA = new.FOKONYVISZAMLA and old.CEG_ID is not distinct from new.CEG_ID
      and old.UZLETIEV_ID = new.UZLETIEV_ID) then
    exit;
  for select distinct X.KONYVELESTETELCSOPORT_ID
      from (select G.KONYVELESTETELCSOPORT_ID, G.KTETELGAZDESEMCSOPORT_ID from KONYVELESTETELEK L
            join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = L.KTETELGAZDESEMCSOPORT_ID
            where L.T_FKVSZ = new.FOKONYVISZAMLA
            union all
            select G.KONYVELESTETELCSOPORT_ID, G.KTETELGAZDESEMCSOPORT_ID from KONYVELESTETELEK L
            join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = L.KTETELGAZDESEMCSOPORT_ID
            where L.K_FKVSZ = new.FOKONYVISZAMLA) X
      join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = X.KONYVELESTETELCSOPORT_ID
      join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID
      where K.CEG_ID = new.CEG_ID and K.UZLETIEV_ID = new.UZLETIEV_ID and C.FSZJELLEG in (1, 2)
      into :CS
  do
    execute procedure SP_FOLYOSZAMLA_KTCS(:CS);
end^

set term ; ^
