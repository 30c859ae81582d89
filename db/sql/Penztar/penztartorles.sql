/* Deleting a cash desk only toggles its deleted mark; the row stays. */
update PENZTARAK set TOROLT = bin_xor(TOROLT, 1) where PENZTAR_ID = :PENZTAR_ID
