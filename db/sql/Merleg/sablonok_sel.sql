/* The firm's templates and the system's, not deleted, by name: the number of the firm's
   closed statements made from each, whether it is a system template and its highest
   level; the kind as the list shows it ("E" income statement, "M" balance sheet). */
select S.MERLEGSABLON_ID, S.MERLEGSABLONTIPUS_ID, T.MERLEGSABLONTIPUS_MEGNEV, S.CEG_ID, S.MERLEGSABLON_MEGNEV,
       S.MEGJEGYZES, S.EREDMENY, iif(S.EREDMENY = 1, 'E', 'M') as JELLEG, S.TOROLT, S.MERLEGSABLONVER_ID,
       (select count(*) from MERLEGEK M where M.MERLEGSABLON_ID = S.MERLEGSABLON_ID and M.CEG_ID = :CEG_ID
          and M.LEZARVA is not null) as USEDCOUNT,
       iif(S.CEG_ID is null, 1, 0) as "SYSTEM",
       coalesce((select max(R.SZINT) from MERLEGSABLONSOROK R where R.MERLEGSABLON_ID = S.MERLEGSABLON_ID), 0) as MAXLEVEL
from MERLEGSABLONOK S
left join MERLEGSABLONTIPUSOK T on T.MERLEGSABLONTIPUS_ID = S.MERLEGSABLONTIPUS_ID
where (S.CEG_ID = :CEG_ID or S.CEG_ID is null) and S.TOROLT = 0
order by S.MERLEGSABLON_MEGNEV, S.MERLEGSABLON_ID
