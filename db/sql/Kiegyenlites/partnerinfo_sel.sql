/* The partner of a settlement's invoice, then the settlement's own partner. */
select P.PARTNER_ID, P.NEV from SZAMLAK S join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
where S.SZAMLA_ID = :SZAMLA_ID
union all
select P.PARTNER_ID, P.NEV from PARTNEREK P where P.PARTNER_ID = :PARTNER_ID
