/* The quantity of the line a correcting line corrects. */
select MENNYISEG from SZAMLATETELEK where SZAMLATETEL_ID = :SZAMLATETEL_ID
