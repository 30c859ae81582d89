/* The active firms. */
select CEG_ID from CEGEK where AKTIV = 1 order by CEG_ID
