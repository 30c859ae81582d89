/* The advance-settlement numbers a voucher may take: the firm's that are not deleted, only
   those not written off when AKTIV is 1, of one year (0: any year). */
select E.HPELSZAMBIZSZAM_ID, E.BIZONYLATSZAM, E.HATARIDO, E.EV
from HPELSZAMBIZSZAMOK E
where E.CEG_ID = :CEG_ID and E.TOROLT = 0 and (cast(:AKTIV as integer) = 0 or E.KIVEZETVE = 0)
  and (cast(:EV as integer) = 0 or E.EV = cast(:EV as integer))
order by E.BIZONYLATSZAM
