update PARTNEREK
  set TOROLT = 1
where PARTNER_ID in (%1)
