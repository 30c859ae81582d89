execute block (IN_ID integer = :KONYVELES_ID, IN_GROUP integer = :GROUP)
as
  declare variable T integer;
begin
  /* Debit and credit exchanged on every line of one economic-event group of the entry,
     or of the whole entry when no group is given. */
  for select T.KONYVELESTETEL_ID from KONYVELESTETELCSOPORTOK C
      join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID
      join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID
      where C.KONYVELES_ID = :IN_ID and (:IN_GROUP is null or G.KTETELGAZDESEMCSOPORT_ID = :IN_GROUP)
      into :T
  do
    update KONYVELESTETELEK set T_FKVSZ = K_FKVSZ, K_FKVSZ = T_FKVSZ, T_FKVSZ_ID = K_FKVSZ_ID, K_FKVSZ_ID = T_FKVSZ_ID
    where KONYVELESTETEL_ID = :T;
end
