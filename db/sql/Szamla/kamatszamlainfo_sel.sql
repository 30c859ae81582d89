/* Number and partner name of an invoice offered for an interest letter. */
select S.SZAMLASZAM, coalesce(PV.NEV, P.NEV) as P_NEV
from SZAMLAK S
left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID
where S.SZAMLA_ID = :SZAMLA_ID
