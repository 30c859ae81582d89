/* The authoriser of a cash desk. */
select P.UTALVANYOZO_ID from PENZTARAK P where P.PENZTAR_ID = :PENZTAR_ID
