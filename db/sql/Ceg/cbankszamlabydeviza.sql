/* The firm's first bank account (lowest key) in a currency whose site is empty or the given one. */
select first 1 CEGBANKSZAMLA_ID from CEGBANKSZAMLAK
where CEG_ID = :CURRENT_CEG_ID and PENZNEM_ID = :PENZNEM_ID
  and (TELEPHELY_ID is null or TELEPHELY_ID = :TELEPHELY_ID)
order by CEGBANKSZAMLA_ID
