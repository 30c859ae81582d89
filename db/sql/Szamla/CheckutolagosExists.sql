/* Another outgoing invoice of the current firm with the given number. */
select first 1 S.SZAMLA_ID from SZAMLAK S
where S.CEG_ID = :CURRENT_CEG_ID and S.IRANY = -1 and S.SZAMLASZAM = :SZAMLASZAM
  and S.SZAMLA_ID <> coalesce(cast(:SZAMLA_ID as integer), 0)
