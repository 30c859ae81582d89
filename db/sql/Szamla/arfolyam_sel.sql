/* The firm's latest exchange rate of a currency up to a day. */
select first 1 ARFOLYAM from ARFOLYAMOK
where CEG_ID = :CURRENT_CEG_ID and PENZNEM_ID = :PENZNEM_ID and DATUM <= :DATUM
order by DATUM desc
