/* A currency's item decimals and change-unit decimals. */
select TETELTIZEDES, VALTOEGYSEG from PENZNEMEK where PENZNEM_ID = :PENZNEM_ID
