/* Another incoming invoice of the partner with the given number. */
select first 1 S.SZAMLA_ID from SZAMLAK S
where S.SZAMLASZAM = :SZAMLASZAM and S.PARTNER_ID = :PARTNER_ID and S.IRANY = 1
  and S.SZAMLA_ID <> coalesce(cast(:SZAMLA_ID as integer), -100)
