/* The firm's partner of a name. */
select first 1 P.PARTNER_ID from PARTNEREK P where P.CEG_ID = :CEG_ID and P.NEV = :PARTNER_NEV
order by P.PARTNER_ID
