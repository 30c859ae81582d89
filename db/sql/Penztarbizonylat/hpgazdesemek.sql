/* The petty-cash business events of the firm's year a voucher item may use: current-account
   events (natures 1 and 2) for a partner voucher, the others (nature 3) for any other. */
select G.GAZDASAGIESEMENY_ID, G.MEGNEVEZES, G.FSZJELLEG
from GAZDASAGIESEMENYEK G
where G.CEG_ID = :CURRENT_CEG_ID and G.UZLETIEV_ID = :UZLETIEV_ID and G.NAPLOTIPUS_ID = 6
  and ((:FOLYOSZAMLAS = 1 and G.FSZJELLEG in (1, 2)) or (:FOLYOSZAMLAS = 0 and coalesce(G.FSZJELLEG, 3) = 3))
order by G.MEGNEVEZES
