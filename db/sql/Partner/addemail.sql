/* Replaces a partner's e-mail address; returns the address stored. */
update PARTNEREK set EMAIL = :EMAIL where PARTNER_ID = :PARTNER_ID
returning EMAIL
