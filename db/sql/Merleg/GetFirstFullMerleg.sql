/* The year's earliest closed base statement of the kind (EREDMENY 1 income statement). */
select first 1 M.MERLEG_ID from MERLEGEK M join MERLEGSABLONOK S on S.MERLEGSABLON_ID = M.MERLEGSABLON_ID
where M.UZLETIEV_ID = :UZLETIEV_ID and S.EREDMENY = :EREDMENY and M.NYITO = 1 and M.LEZARVA is not null
order by M.LEZARVA, M.MERLEG_ID
