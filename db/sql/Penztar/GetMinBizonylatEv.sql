/* The earliest year of the firm's blocks with the given prefix ("B-" and a desk's code). */
select min(EV) as EV from BIZONYLATSZAMOK where CEG_ID = :CURRENT_CEG_ID and ELOTAG = :ELOTAG
