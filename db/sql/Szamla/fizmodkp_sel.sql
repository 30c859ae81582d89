/* A payment method's cash flag, deadline days and discount. */
select FIZETESIMOD_ID, KP, FIZHAT, KEDVEZMENY from FIZETESIMODOK where FIZETESIMOD_ID = :FIZMOD_ID
