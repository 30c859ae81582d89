/* A partner's name. */
select P.NEV from PARTNEREK P where P.PARTNER_ID = :PARTNER_ID
