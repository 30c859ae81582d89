/* A footer template's text. */
select FOOTER_ID, FOOTER from FOOTEREK where FOOTER_ID = :FOOTER_ID
