/* Address types as the program numbers them: 3 the mailing address ("Levelezési cím"),
   4 the central one, 5 the billing address ("Számlázási cím", the default of a new
   further address), 6 delivery. The first seed named 3 the billing address and 5 an
   "other" address, so the invoice took a type-3 address as its billing address and the
   register import's mailing addresses (type 3) were printed on invoices. The stored
   addresses change places with their types: what was shown and used as the billing
   address (3) becomes 5, the other addresses (5) become 3, so every invoice picks the
   same address as before, and from now on a mailing address is never taken for billing.
   Only a database that still has the first seed's names is changed; a type change makes
   no new address version (the versions hold the address, not its type). */
set term ^ ;

execute block
as
begin
  if (exists(select 1 from CIMTIPUSOK where CIMTIPUS_ID = 3 and MEGNEVEZES = 'Számlázási cím')
      and exists(select 1 from CIMTIPUSOK where CIMTIPUS_ID = 5 and MEGNEVEZES = 'Egyéb cím')) then
  begin
    update PCIMEK set CIMTIPUS_ID = iif(CIMTIPUS_ID = 3, 5, 3) where CIMTIPUS_ID in (3, 5);
    update CIMTIPUSOK set MEGNEVEZES = 'Levelezési cím' where CIMTIPUS_ID = 3;
    update CIMTIPUSOK set MEGNEVEZES = 'Számlázási cím' where CIMTIPUS_ID = 5;
  end
end^

set term ; ^
