/* The tables whose key comes from a generator, for the generator check. */
select trim(T.TABLE_NAME) as TABLE_NAME, trim(T.GENERATOR_NAME) as GENERATOR_NAME, trim(T.PRIMARYKEYS) as PRIMARYKEYS
from ORVENA_TABLEMETAINFO T
where T.GENERATOR_NAME is not null and trim(T.GENERATOR_NAME) <> ''
order by T.GENERATOR_NAME
