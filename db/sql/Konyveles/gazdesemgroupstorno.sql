execute block (IN_ID integer = :KONYVELES_ID, IN_GROUP integer = :GROUP)
as
begin
  /* Debit and credit exchanged on every line of one economic-event group of the entry,
     or of the whole entry when no group is given. */
  update KONYVELESTETELEK T set T.T_FKVSZ = T.K_FKVSZ, T.K_FKVSZ = T.T_FKVSZ,
    T.T_FKVSZ_ID = T.K_FKVSZ_ID, T.K_FKVSZ_ID = T.T_FKVSZ_ID
  where T.KTETELGAZDESEMCSOPORT_ID in (
    select G.KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK G
    join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID
    where C.KONYVELES_ID = :IN_ID and (:IN_GROUP is null or G.KTETELGAZDESEMCSOPORT_ID = :IN_GROUP));
end
