select coalesce(max(AZONOSITO), 0) + 1 as AZONOSITO from BEFESZK_CSOPORT where CEG_ID = :CURRENT_CEG_ID
