delete from NAPLO_KONYVLOCK where NAPLO_ID = :NAPLO_ID and CONNECTION_ID = current_connection
