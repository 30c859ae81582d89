/* The firm's business year covering a day (LEZARVA 1 when it is closed). */
select first 1 UZLETIEV_ID, LEZARVA from UZLETIEVEK
where CEG_ID = :CURRENT_CEG_ID and :DATUM between KEZDETE and VEGE
order by LEZARVA
