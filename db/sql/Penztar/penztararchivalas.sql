/* Archives a cash desk: no more vouchers can be recorded in it. */
update PENZTARAK set LEZARVA = 1 where PENZTAR_ID = :PENZTAR_ID
