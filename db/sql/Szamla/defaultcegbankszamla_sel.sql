/* The firm's default bank account. */
select first 1 CEGBANKSZAMLA_ID from CEGBANKSZAMLAK
where CEG_ID = :CURRENT_CEG_ID and D_EFAULT = 1
order by CEGBANKSZAMLA_ID
