/* A partner's szallito ledger account parameter (null removes it). */
update PARTNEREK set FKVSZ_SZALLITO = cast(:FKVSZ as varchar(15)) where PARTNER_ID = :PARTNER_ID
