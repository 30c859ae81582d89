/* The closed and the open vouchers of a cash-desk period, neither storno nor reversed. */
select count(iif(B.LEZARVA = 1, 1, null)) as LEZARVA, count(iif(B.LEZARVA = 1, null, 1)) as NYITVA
from PENZTARBIZONYLATOK B
where B.PENZTARZARAS_ID = :PENZTARZARAS_ID and B.CEG_ID = :CURRENT_CEG_ID and B.STORNO = 0 and B.STORNOZOTT = 0
