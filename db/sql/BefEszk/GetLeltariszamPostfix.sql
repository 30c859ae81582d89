select count(*) + 1 from BEFESZK_ESZKOZ where CEG_ID = :CURRENT_CEG_ID
