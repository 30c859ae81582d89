/* The locale id of a printing language. */
select CID as LCID from NYELVEK where NYELV_ID = :NYELV_ID
