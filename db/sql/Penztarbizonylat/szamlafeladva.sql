/* Whether the invoice was settled through a petty-cash voucher made from it. */
select first 1 P.PENZTARBIZONYLAT_ID from PENZTARBIZONYLATOK P
join HPTETELGAZDESEMCSOPORTOK G on G.PENZTARBIZONYLAT_ID = P.PENZTARBIZONYLAT_ID
where P.INFROM = 1 and G.SZAMLA_ID = :SZAMLA_ID
