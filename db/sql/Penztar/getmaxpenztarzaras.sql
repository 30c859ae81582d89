/* The cash desk's last closing day. */
select max(ZARAS) as ZARAS from PENZTARZARASOK where PENZTAR_ID = :PENZTAR_ID
