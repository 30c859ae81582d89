/* A new advance-settlement number: not discharged, not deleted. */
insert into HPELSZAMBIZSZAMOK (HPELSZAMBIZSZAM_ID, CEG_ID, BIZONYLATSZAM, HATARIDO, EV, KIVEZETVE, TOROLT)
values (:HPELSZAMBIZSZAM_ID, :CEG_ID, :BIZONYLATSZAM, :HATARIDO, :EV, 0, 0)
