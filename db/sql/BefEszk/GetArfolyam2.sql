/* The current firm's rate of a currency from a publisher on exactly one day. */
select A.ARFOLYAM from ARFOLYAMOK A
where A.CEG_ID = :CURRENT_CEG_ID and A.PENZNEM_ID = :PENZNEM_ID and A.DEVKER_ID = :DEVKER_ID
  and A.DATUM = cast(:DATUM as date)
