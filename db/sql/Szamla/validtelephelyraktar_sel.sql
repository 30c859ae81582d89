/* Own lines whose warehouse belongs to another site than the invoice. */
select count(*) as DB
from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID
join RAKTARAK R on R.RAKTAR_ID = T.RAKTAR_ID
where T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1 and R.TELEPHELY_ID is not null and R.TELEPHELY_ID <> S.TELEPHELY_ID
