/* The seeded home-country rates were marked as allowed for services supplied at a
   distance (invoice type 4, mask bit 8): such an invoice is charged at the customer
   country's rate, so a domestic rate there made a new line take the lowest id of the
   type (the subject-exempt rate) and counted 27 % as a foreign rate. The seeded domestic
   rates keep only the normal-invoice bit. Only rows still carrying the first seed's mask
   (9, which only the first seed's home-country rates had: those rows cannot be edited in
   the register) change; a mask an administrator set stays. */
update AFAKULCSOK set SZAMLATIPUS_BIN = 1
  where ORSZAG_ID = 14 and SZAMLATIPUS_BIN = 9;
