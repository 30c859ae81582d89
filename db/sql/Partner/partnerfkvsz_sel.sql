/* A partner's customer and supplier ledger accounts. */
select FKVSZ_VEVO, FKVSZ_SZALLITO from PARTNEREK where PARTNER_ID = :PARTNER_ID
