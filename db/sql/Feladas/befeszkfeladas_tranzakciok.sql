/* The transaction kinds a user may filter the posting by: those not internal, and the
   activation, which is internal but posted. */
select T.ID, T.MEGNEVEZES from BEFESZK_TRANZAKCIO T
where T.INTERNAL_USE = 0 or T.ID = 1
order by T.ID
