/* The denominations of a currency: notes first, then coins, each by value from the largest. */
select ID, TIPUS, CALC_TIPUS, ERTEK, 0 as MENNYISEG, 0 as OSSZEG from CIMLET
where PENZNEM_ID = :P_PENZNEM_ID order by TIPUS, ERTEK desc
