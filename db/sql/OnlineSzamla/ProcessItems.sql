/* The unfinished rows of the send queue of every firm, in key order. ORIGINALINV_STATUS:
   for a storno or correction whose original invoice has a queue row, that row's status
   (null read as 5); else null. */
select
  OI.NAVONLINEINVOICE_ID,
  OI.NEXTPROCESSTIME,
  iif(S.SZAMLAJELLEG_ID in (2, 3),
      (select coalesce(OO.STATUS, 5) from NAVONLINEINVOICE OO
       where OO.SZAMLA_ID = (select G.OUT_SZAMLA_ID from SP_GETORIGSZAMLA(S.SZAMLA_ID) G)),
      null) as ORIGINALINV_STATUS
from NAVONLINEINVOICE OI
join SZAMLAK S on S.SZAMLA_ID = OI.SZAMLA_ID
where coalesce(OI.STATUS, 5) not in (3, 6)
order by OI.NAVONLINEINVOICE_ID
