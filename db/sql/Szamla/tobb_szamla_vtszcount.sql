/* Own classified lines of outgoing export invoices of the invoice group with normal or
   correction character; the caller appends the checked key list of the invoices. */
select count(*) as VTSZCOUNT from SZAMLATETELEK T
join SZAMLAK szla on szla.SZAMLA_ID = T.SZAMLA_ID
where T.SAJAT = 1 and T.BESOROLASIREND_ID is not null and szla.IRANY = -1 and szla.SZAMLATIPUS_ID = 3
  and szla.SZAMLACSOPORT_ID = 1 and szla.SZAMLAJELLEG_ID in (1, 3)
