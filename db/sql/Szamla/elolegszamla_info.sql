/* An advance invoice's net amount, its used part and what its first own line carries. */
select S.NETTO, coalesce(S.FELHASZNALTELOLEG, 0) as FELHASZNALTELOLEG, S.TETELTIZEDES,
       T.AFAKULCS_ID, T.FKVSZ, T.KULONBOZETI_ADOZAS
from SZAMLAK S
left join SZAMLATETELEK T on T.SZAMLATETEL_ID = (select first 1 X.SZAMLATETEL_ID from SZAMLATETELEK X
                                                 where X.SZAMLA_ID = S.SZAMLA_ID and X.SAJAT = 1
                                                 order by X.SZAMLATETEL_ID)
where S.SZAMLA_ID = :SZAMLA_ID
