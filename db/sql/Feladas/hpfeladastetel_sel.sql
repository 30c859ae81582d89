/* The lines of an event group without the cash-rounding lines, sorted ("+ 0"), not read
   in key order through every voucher's lines. */
select T.*
from PENZTARBIZONYLATTETELEK T
where T.HPTETELGAZDESEMCSOPORT_ID = :HPTETELGAZDESEMCSOPORT_ID
  and T.KEREKITO_TETEL = 0
order by T.PENZTARBIZONYLATTETEL_ID + 0
