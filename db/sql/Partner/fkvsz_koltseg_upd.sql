/* A partner's koltseg ledger account parameter (null removes it). */
update PARTNEREK set FKVSZ_KOLTSEG = cast(:FKVSZ as varchar(15)) where PARTNER_ID = :PARTNER_ID
