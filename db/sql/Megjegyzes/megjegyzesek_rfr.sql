/* A remark template's text. */
select MEGJEGYZES_ID, MEGJEGYZES from MEGJEGYZESEK where MEGJEGYZES_ID = :MEGJEGYZES_ID
