select P.NEV, P.HITELKERET,
       (select sum(S.FIZETENDO - coalesce(S.KIEGYENLITVE, 0))
        from SZAMLAK S
        where S.PARTNER_ID = P.PARTNER_ID and S.CEG_ID = P.CEG_ID
          and S.LEZARVA = 1 and S.SZAMLACSOPORT_ID = 1) as EGYENLEG
from PARTNEREK P
where P.PARTNER_ID = :PARTNER_ID
