/* Whether an invoice uses the payment method. */
select count(*) as DB from SZAMLAK where FIZMOD_ID = :FIZMOD_ID
