/* Another invoice of the same partner and direction with the number of an invoice recorded afterwards. */
select count(*) as DB from SZAMLAK S join SZAMLAK X on X.PARTNER_ID = S.PARTNER_ID and X.IRANY = S.IRANY
  and X.SZAMLA_ID <> S.SZAMLA_ID and upper(X.SZAMLASZAM) = upper(S.SZAMLASZAM) and X.CEG_ID = S.CEG_ID
where S.SZAMLA_ID = :SZAMLA_ID and S.SZAMLASZAM is not null
