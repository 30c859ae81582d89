/* The partner of a bank statement line (the rules are above SP_PARTNER_FOR_BANKIMPAZON). */
select PARTNER_ID, NEV, TIPUS, TO_ID
from SP_PARTNER_FOR_BANKIMPAZON(:CURRENT_CEG_ID, :NEV, :EMAIL, :GIRO, :IBAN, :SWIFT, :KOZLEMENY)
