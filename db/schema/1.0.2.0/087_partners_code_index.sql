/* The numeric partner codes of each firm in one descending index: the firm's key padded to
   11 digits followed by the code padded to 18, null for a code that is not 1 to 18 digits.
   The highest numeric code of a firm is then the first key of its range, so giving a new
   partner the next code reads one index entry instead of every partner of the firm (a bulk
   import of n code-less partners read n*n/2 rows). The trigger and the posting's own next-code
   statement use this expression word for word, which is what lets the optimizer take it. */
create descending index IDX_PARTNEREK_KODSZAM on PARTNEREK computed by
  (iif(PARTNERKOD similar to '[0-9]{1,18}', lpad(CEG_ID, 11, '0') || lpad(PARTNERKOD, 18, '0'), null));
