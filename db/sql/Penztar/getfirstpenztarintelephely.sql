/* The first cash desk of a site that is not deleted (the default one first). */
select first 1 PENZTAR_ID from PENZTARAK
where CEG_ID = :CURRENT_CEG_ID and TELEPHELY_ID = :TELEPHELY_ID and TOROLT = 0
order by D_EFAULT desc, PENZTAR_ID
