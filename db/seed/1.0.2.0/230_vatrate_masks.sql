/* The seeded home-country rates were marked as allowed for services supplied at a
   distance (invoice type 4, mask bit 8): such an invoice is charged at the customer
   country's rate, so a domestic rate there made a new line take the lowest id of the
   type (4, "Alanyi adómentes") and counted 27 % as a foreign rate. The seeded domestic
   rates keep only the normal-invoice bit. Only rows still carrying the first seed's mask
   change; a mask an administrator set stays. */
update AFAKULCSOK set SZAMLATIPUS_BIN = 1
  where AFAKULCS_ID in (9, 7, 6, 5, 4) and ORSZAG_ID = 14 and SZAMLATIPUS_BIN = 9;
