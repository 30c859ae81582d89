/* The send queue of every firm the current user may use (all firms when the user is tied
   to none), newest status first, rows without a status at the top. The partner's name is
   the invoice's partner version, else the partner's own. */
select
  OI.*,
  C.CEGNEV,
  S.SZAMLASZAM,
  coalesce(PV.NEV, P.NEV) as P_NEV
from NAVONLINEINVOICE OI
join CEGEK C on C.CEG_ID = OI.CEG_ID
join SZAMLAK S on S.SZAMLA_ID = OI.SZAMLA_ID
join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID
left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID
where (not exists (select 1 from USER_FIRMS UF where UF.USER_ID = :CURRENT_USER_ID)
       or OI.CEG_ID in (select UF.CEG_ID from USER_FIRMS UF where UF.USER_ID = :CURRENT_USER_ID))
order by OI.STATUS_TIME desc nulls first, OI.NAVONLINEINVOICE_ID desc
