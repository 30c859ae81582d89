/* Every currency's code, for the ledger lines' entry currency. */
select P.PENZNEM_ID, P.DEVIZANEM from PENZNEMEK P
