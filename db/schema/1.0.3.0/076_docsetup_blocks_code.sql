/* Every firm has an open document-number block for each document type it numbers in
   its document year, so that the first invoice, delivery note or goods receipt of a new
   firm or year can be closed.

   SP_BIZONYLATTOMB_POTLAS (IN_CEG_ID, IN_EV) adds the missing ones: for every document
   type but the petty-cash vouchers (18, 19, whose blocks belong to each cash desk and are
   made with it) that has no open block of the firm in the year, a block starting at 1.
   Its tags are those of the firm's latest earlier block of the type, as the year opening
   (SP_EVVALTAS) copies them; a type the firm never numbered gets its default prefix with
   the suffix "%EV%", serial width 5. A default prefix that another block of the firm
   already uses in that year (whatever its type) gets the type's id appended, so no two
   blocks of a year can give the same number. Blocks of the firm's continuous numbering
   (FOLYAMATOS) are left to the year opening.

   The program runs it for a new firm, at the year opening and for the demo firm; the
   upgrade runs it once for every firm's document year. */

set term ^ ;

create or alter procedure SP_BIZONYLATTOMB_POTLAS (IN_CEG_ID integer, IN_EV smallint)
as
  declare variable TIPUS integer;
  declare variable ELOTAG varchar(10);
  declare variable UTOTAG varchar(10);
  declare variable HOSSZ integer;
  declare variable PLD smallint;
  declare variable FOUND smallint;
begin
  for select BIZONYLATTIPUS_ID from BIZONYLATTIPUSOK
      where BIZONYLATTIPUS_ID not in (18, 19)
      order by BIZONYLATTIPUS_ID
      into :TIPUS
  do
  begin
    if (not exists(select 1 from BIZONYLATSZAMOK
                   where CEG_ID = :IN_CEG_ID and EV = :IN_EV and BIZONYLATTIPUS_ID = :TIPUS
                     and LEZARVA = 0)) then
    begin
      FOUND = 0;
      select first 1 1, ELOTAG, UTOTAG, SORSZAMHOSSZ, PLD from BIZONYLATSZAMOK
      where CEG_ID = :IN_CEG_ID and EV < :IN_EV and BIZONYLATTIPUS_ID = :TIPUS
        and coalesce(FOLYAMATOS, 0) = 0
      order by EV desc, LEZARVA, BIZONYLATSZAM_ID desc
      into :FOUND, :ELOTAG, :UTOTAG, :HOSSZ, :PLD;
      if (FOUND = 0) then
      begin
        ELOTAG = decode(TIPUS, 1, 'SZ', 2, 'PRO', 4, 'SZL', 5, 'SZR', 6, 'VR', 7, 'BEV', 10, 'KT',
                        11, 'RA', 12, 'AJ', 13, 'EBE', 14, 'EKI', 15, 'SEL', 16, 'VV', 22, 'SZV',
                        'BT' || TIPUS);
        UTOTAG = '%EV%';
        HOSSZ = 5;
        PLD = 1;
        if (exists(select 1 from BIZONYLATSZAMOK
                   where CEG_ID = :IN_CEG_ID and EV = :IN_EV
                     and coalesce(ELOTAG, '') = :ELOTAG and coalesce(UTOTAG, '') = :UTOTAG)) then
          ELOTAG = left(ELOTAG || TIPUS, 10);
      end
      insert into BIZONYLATSZAMOK (BIZONYLATSZAM_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, KEZDOSORSZAM, SORSZAM,
                                   SORSZAMHOSSZ, ELOTAG, UTOTAG, FOLYAMATOS, PLD, LEZARVA)
      values (gen_id(GEN_BIZONYLATSZAM_ID, 1), :IN_CEG_ID, :IN_EV, :TIPUS, 1, 1,
              :HOSSZ, :ELOTAG, :UTOTAG, 0, :PLD, 0);
    end
  end
end^

set term ; ^
