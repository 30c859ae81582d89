/* A business event's currency and the percentage of the first VAT rate on its lines. */
select G.PENZNEM_ID, (select first 1 A.KULCS from GAZDASAGIESEMENYTETELEK T join AFAKULCSOK A
                      on A.AFAKULCS_ID = T.AFAKULCS_ID where T.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID
                      order by T.GAZDASAGIESEMENYTETEL_ID) as AFAKULCS
from GAZDASAGIESEMENYEK G where G.GAZDASAGIESEMENY_ID = :GAZDASAGIESEMENY_ID
