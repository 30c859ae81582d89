/* The latest day of a voucher of the period that is neither storno nor reversed. */
select max(KELTE) as MAXDATUM from PENZTARBIZONYLATOK
where PENZTARZARAS_ID = :PENZTARZARAS_ID and STORNO = 0 and STORNOZOTT = 0
