/* Closes a cash-desk period on the day given. */
update PENZTARZARASOK set ZARAS = :DATUM where PENZTARZARAS_ID = :PENZTARZARAS_ID and ZARAS is null
