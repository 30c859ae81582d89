/* What of the warehouse is not closed yet (OUT_CODE: 0 nothing, 2 an invoice, 3 a stock
   document, 5 a stock document's line). */
select OUT_CODE from SP_LELTAR_LEZARATLAN(:CEG_ID, :RAKTAR_ID)
