/* The latest day of a closed voucher of the cash desk that is neither cancelled nor a storno. */
select max(KELTE) as MAXDATUM from PENZTARBIZONYLATOK
where PENZTAR_ID = :PENZTAR_ID and LEZARVA = 1 and STORNO = 0 and STORNOZOTT = 0
