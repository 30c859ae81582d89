/* A partner's arbevetel ledger account parameter (null removes it). */
update PARTNEREK set FKVSZ_ARBEVETEL = cast(:FKVSZ as varchar(15)) where PARTNER_ID = :PARTNER_ID
