/* Fixed-asset groups: deleting a group.

   SP_BEFESZK_CSOPORT_DELETE removes a group with its account rows. The program refuses a
   group that another group names as its main group or that an asset belongs to before it
   calls this; the foreign keys refuse it here as well, so nothing referenced is lost. */

set term ^ ;

create or alter procedure SP_BEFESZK_CSOPORT_DELETE (IN_BEFESZK_CSOPORT_ID integer)
as
begin
  delete from BEFESZK_FKSZ where BEFESZK_CSOPORT_ID = :IN_BEFESZK_CSOPORT_ID;
  delete from BEFESZK_CSOPORT where ID = :IN_BEFESZK_CSOPORT_ID;
end^

set term ; ^
