/* The statements of the firm's business year whose template is not deleted, by creation;
   only the one given when MERLEG_ID is not null. The kind as the list shows it: "E" income
   statement, "M" balance sheet. */
select M.MERLEG_ID, M.MERLEGSABLON_ID, M.MERLEGSABLONVER_ID, M.CEG_ID, M.UZLETIEV_ID, M.KEZDETE, M.VEGE, M.KEREKITES,
       M.KESZULT, M.KESZITETTE_USER_ID, M.LEZARVA, M.LEZARTA_USER_ID, M.NYITO, M.MEGJEGYZES,
       S.EREDMENY, iif(S.EREDMENY = 1, 'E', 'M') as JELLEG, S.MERLEGSABLON_MEGNEV, S.MERLEGSABLONVER_ID as SABLONVER_ID,
       U1.NEV as KESZITETTEUSER, U2.NEV as LEZARTAUSER,
       coalesce((select max(R.SZINT) from MERLEGSABLONSOROK R where R.MERLEGSABLON_ID = S.MERLEGSABLON_ID), 0) as MAXLEVEL
from MERLEGEK M
join MERLEGSABLONOK S on S.MERLEGSABLON_ID = M.MERLEGSABLON_ID
left join USERS U1 on U1.USER_ID = M.KESZITETTE_USER_ID
left join USERS U2 on U2.USER_ID = M.LEZARTA_USER_ID
where M.CEG_ID = :CEG_ID and M.UZLETIEV_ID = :UZLETIEV_ID and S.TOROLT = 0
  and (cast(:MERLEG_ID as integer) is null or M.MERLEG_ID = :MERLEG_ID)
order by M.KESZULT, M.MERLEG_ID
