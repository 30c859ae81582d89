/* The recurring online-invoice items of a business-year carry-over (the fixed assets'
   accounts are copied by the statement Adatimport\befeszk_fksz_copy, since their tables
   come later in the schema).

   SP_NOI_KNOWNITEMS_COPY (IN_FROMUZLETIEV_ID, IN_TOUZLETIEV_ID): the recurring online-
   invoice items of the source year: a target row of the same kind and text (regardless
   of case) takes the source's group and accounts, a missing one is added. */

set term ^ ;

create or alter procedure SP_NOI_KNOWNITEMS_COPY (IN_FROMUZLETIEV_ID integer, IN_TOUZLETIEV_ID integer)
as
  declare variable TIPUS char(1);
  declare variable SZOVEG varchar(125);
  declare variable CSOPORT varchar(30);
  declare variable NETTO varchar(15);
  declare variable AFA_FIZET varchar(15);
  declare variable AFA_VISSZA varchar(15);
  declare variable AFA_FORDIT varchar(15);
begin
  for select S.TIPUS, S.SZOVEG, S.CSOPORT, S.NETTO, S.AFA_FIZET, S.AFA_VISSZA, S.AFA_FORDIT from NOI_KNOWNITEMS S
      where S.UZLETIEV_ID = :IN_FROMUZLETIEV_ID order by S.NOI_KNOWNITEM_ID
      into :TIPUS, :SZOVEG, :CSOPORT, :NETTO, :AFA_FIZET, :AFA_VISSZA, :AFA_FORDIT
  do
  begin
    update NOI_KNOWNITEMS T set T.CSOPORT = :CSOPORT, T.NETTO = :NETTO, T.AFA_FIZET = :AFA_FIZET,
      T.AFA_VISSZA = :AFA_VISSZA, T.AFA_FORDIT = :AFA_FORDIT
    where T.UZLETIEV_ID = :IN_TOUZLETIEV_ID and T.TIPUS = :TIPUS and upper(T.SZOVEG) = upper(:SZOVEG);
    if (row_count = 0) then
      insert into NOI_KNOWNITEMS (NOI_KNOWNITEM_ID, UZLETIEV_ID, TIPUS, SZOVEG, CSOPORT, NETTO, AFA_FIZET, AFA_VISSZA,
                                  AFA_FORDIT)
      values (gen_id(GEN_NOI_KNOWNITEM_ID, 1), :IN_TOUZLETIEV_ID, :TIPUS, :SZOVEG, :CSOPORT, :NETTO, :AFA_FIZET,
              :AFA_VISSZA, :AFA_FORDIT);
  end
end^

set term ; ^
