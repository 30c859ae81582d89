/* The number and the partner's name of a stock document (the conversion wizard's source). */
select S.SZALLITOLEVEL_ID, S.SZALLITOSZAM, P.NEV
from SZALLITOLEVELEK S left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
where S.SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID
