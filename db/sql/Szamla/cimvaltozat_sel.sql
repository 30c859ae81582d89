/* The latest version of an address (0 while it has none). */
select coalesce(max(PCIMVALTOZAT_ID), 0) as PCIMVALTOZAT_ID from PCIMVALTOZATOK where PCIM_ID = :PCIM_ID
