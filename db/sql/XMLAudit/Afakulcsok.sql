/* Every VAT rate's percentage and invoice text, for the ledger lines. */
select A.AFAKULCS_ID, A.KULCS, A.SZAMLARA from AFAKULCSOK A
