/* A partner's vevo ledger account parameter (null removes it). */
update PARTNEREK set FKVSZ_VEVO = cast(:FKVSZ as varchar(15)) where PARTNER_ID = :PARTNER_ID
