/* The debit and credit totals of the connection's work table over the accounts of the
   year's chart whose number starts with FOKONYVISZAMLA; a row only when that number is
   itself an account of the chart. */
select sum(W.T_EGYENLEG) as T_EGYENLEG, sum(W.K_EGYENLEG) as K_EGYENLEG
from SZAMLATUKROK A
join SZAMLATUKROK S on S.UZLETIEV_ID = A.UZLETIEV_ID and S.FOKONYVISZAMLA starting with A.FOKONYVISZAMLA
join MERLEG_TMP W on W.DATACONNECTION_ID = current_connection and W.SZAMLATUKOR_ID = S.SZAMLATUKOR_ID
where A.UZLETIEV_ID = :UZLETIEV_ID and A.FOKONYVISZAMLA = :FOKONYVISZAMLA
  and (A.CEG_ID = :CEG_ID or A.CEG_ID is null)
group by A.SZAMLATUKOR_ID
