/* The current firm's tax numbers. */
select ADOSZAM, EUADOSZAM, CSOPADOSZAM from CEGEK where CEG_ID = :CURRENT_CEG_ID
