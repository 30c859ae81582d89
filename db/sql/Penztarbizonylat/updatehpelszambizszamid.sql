/* Links a closed payment with the advance-settlement number issued with it. */
update PENZTARBIZONYLATOK set HPELSZAMBIZSZAM_ID = :HPELSZAMBIZSZAM_ID
where PENZTARBIZONYLAT_ID = :PENZTARBIZONYLAT_ID
