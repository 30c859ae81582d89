/* What a new partner of an invoice brings: name, payment method, discount, currency, cash
   accounting, promotion prices, its latest version, its billing address (the billing type 5
   "Számlázási cím" first, then the central one, then the rest by key) with that address's
   latest version, and its default bank account. */
select P.PARTNER_ID, P.NEV, P.FIZETESIMOD_ID, P.KEDVEZMENY, P.PENZNEM_ID, P.PENZFORGALMI, P.AKCIO_VISIBLE,
       (select max(V.PARTNERVALTOZAT_ID) from PARTNERVALTOZATOK V where V.PARTNER_ID = P.PARTNER_ID) as PARTNERVALTOZAT_ID,
       C.PCIM_ID,
       (select max(CV.PCIMVALTOZAT_ID) from PCIMVALTOZATOK CV where CV.PCIM_ID = C.PCIM_ID) as PCIMVALTOZAT_ID,
       (select first 1 B.PBANKSZAMLA_ID from PBANKSZAMLAK B where B.PARTNER_ID = P.PARTNER_ID and B.D_EFAULT = 1
        order by B.PBANKSZAMLA_ID) as PBANKSZAMLA_ID
from PARTNEREK P
left join PCIMEK C on C.PCIM_ID = (select first 1 X.PCIM_ID from PCIMEK X where X.PARTNER_ID = P.PARTNER_ID
                                   order by iif(X.CIMTIPUS_ID = 5, 0, iif(X.CIMTIPUS_ID = 4, 1, 2)), X.PCIM_ID)
where P.PARTNER_ID = :PARTNER_ID
