/* The petty-cash business events of the firm's year a voucher item may use: current-account
   events (natures 1 and 2) for a partner voucher, the others (nature 3) for any other; for a
   receipt only events with a line that debits a cash account (type 4 in the year's chart of
   accounts), for a payment only events with a line that credits one. The event an item
   already has (MODIFIED_GAZDASAGIESEMENY_ID) is offered whatever it is. */
select G.GAZDASAGIESEMENY_ID, G.MEGNEVEZES, G.FSZJELLEG
from GAZDASAGIESEMENYEK G
where G.GAZDASAGIESEMENY_ID = :MODIFIED_GAZDASAGIESEMENY_ID
   or (G.CEG_ID = :CURRENT_CEG_ID and G.UZLETIEV_ID = :UZLETIEV_ID and G.NAPLOTIPUS_ID = 6
       and ((:FOLYOSZAMLAS = 1 and G.FSZJELLEG in (1, 2)) or (:FOLYOSZAMLAS = 0 and coalesce(G.FSZJELLEG, 3) = 3))
       and exists(select 1 from GAZDASAGIESEMENYTETELEK T
                  join SZAMLATUKROK S on S.UZLETIEV_ID = G.UZLETIEV_ID and (S.CEG_ID = G.CEG_ID or S.CEG_ID is null)
                   and S.TIPUS = 4 and S.FOKONYVISZAMLA = iif(:BEVETELI = 1, T.T_FKVSZ, T.K_FKVSZ)
                  where T.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID))
order by G.MEGNEVEZES
