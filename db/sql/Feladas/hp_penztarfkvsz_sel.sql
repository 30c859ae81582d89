/* The ledger account of a cash desk. */
select P.FOKONYVISZAM from PENZTARAK P where P.PENZTAR_ID = :PENZTAR_ID
