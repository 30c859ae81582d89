update SZAMLAK set FELADVA = current_timestamp where SZAMLA_ID = :SZAMLA_ID
