/* A business year's book currency and its code. */
select U.PENZNEM_ID, P.DEVIZANEM
from UZLETIEVEK U left join PENZNEMEK P on P.PENZNEM_ID = U.PENZNEM_ID
where U.UZLETIEV_ID = :UZLETIEV_ID
