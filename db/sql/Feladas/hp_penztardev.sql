/* The currency of a cash desk. */
select P.PENZNEM_ID from PENZTARAK P where P.PENZTAR_ID = :PENZTAR_ID
