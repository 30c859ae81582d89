/* Only one default bank account and one default cash desk per firm. A row that becomes
   the default takes the flag from the firm's other rows in the same statement, so the
   program only ever sets the flag on the row the user chose ("Ceg\cbankszamladefault_upd",
   "Penztar\penztardefault_upd"). The nested update sets the flag to 0, so the trigger
   does not fire its own branch again. */

set term ^ ;

create or alter trigger CEGBANKSZAMLAK_ONEDEFAULT for CEGBANKSZAMLAK
active after insert or update position 10
as
begin
  if (new.D_EFAULT = 1) then
    update CEGBANKSZAMLAK set D_EFAULT = 0
     where CEG_ID = new.CEG_ID and CEGBANKSZAMLA_ID <> new.CEGBANKSZAMLA_ID and D_EFAULT <> 0;
end^

create or alter trigger PENZTARAK_ONEDEFAULT for PENZTARAK
active after insert or update position 10
as
begin
  if (new.D_EFAULT = 1) then
    update PENZTARAK set D_EFAULT = 0
     where CEG_ID = new.CEG_ID and PENZTAR_ID <> new.PENZTAR_ID and D_EFAULT <> 0;
end^

set term ; ^
