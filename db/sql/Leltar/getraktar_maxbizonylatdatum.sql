/* What of the warehouse is dated after the day of a count to be opened (OUT_CODE: 0 nothing,
   1 a count, 2 an invoice, 3 a stock document, 4 a stock document's line) with its date. */
select OUT_CODE, OUT_DATUM from SP_LELTAR_KESOBBI(:CEG_ID, :RAKTAR_ID, :DATUM)
