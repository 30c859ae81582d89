/* The counterparties a voucher's name box offers for its kind: 1 the firm's persons, 2 its
   partners that are not deleted (customers when VEVOK is 1, suppliers when SZALLITOK is 1),
   3 its bank accounts, 4 its cash desks that are not deleted. ID is the key the kind's
   column of the voucher takes. */
select S.SZEMELY_ID as ID, cast(S.NEV as varchar(100)) as MEGNEVEZES
from SZEMELYEK_OLD S
where cast(:TIPUS as integer) = 1 and S.CEG_ID = :CURRENT_CEG_ID
union all
select P.PARTNER_ID, P.NEV
from PARTNEREK P
where cast(:TIPUS as integer) = 2 and P.CEG_ID = :CURRENT_CEG_ID and P.TOROLT = 0
  and ((cast(:VEVOK as integer) = 1 and bin_and(P.PTYPE, 1) = 1)
       or (cast(:SZALLITOK as integer) = 1 and bin_and(P.PTYPE, 2) = 2))
union all
select B.CEGBANKSZAMLA_ID, cast(trim(coalesce(B.MEGNEVEZES, B.BANK, '') || ' ' || trim(B.BANKSZAMLASZAM_GIRO)) as varchar(100))
from CEGBANKSZAMLAK B
where cast(:TIPUS as integer) = 3 and B.CEG_ID = :CURRENT_CEG_ID
union all
select T.PENZTAR_ID, T.MEGNEVEZES
from PENZTARAK T
where cast(:TIPUS as integer) = 4 and T.CEG_ID = :CURRENT_CEG_ID and T.TOROLT = 0
order by 2
